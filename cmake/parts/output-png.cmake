# The capture output writes PNG files through libpng directly.
find_package(PNG REQUIRED)
target_link_libraries(kestrun_output PUBLIC PNG::PNG)
