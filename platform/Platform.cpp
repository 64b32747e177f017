// Holder of the current platform implementation.
#include "platform/Platform.h"

#include "platform/X11Platform.h"

namespace platform {
namespace {
std::unique_ptr<Platform>& Current() {
    static std::unique_ptr<Platform> current;
    return current;
}
}  // namespace

Platform& Get() {
    auto& current = Current();
    if (!current) current = std::make_unique<X11Platform>();
    return *current;
}

std::unique_ptr<Platform> Install(std::unique_ptr<Platform> replacement) {
    auto previous = std::move(Current());
    Current() = std::move(replacement);
    return previous;
}

}  // namespace platform
