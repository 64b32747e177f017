// What another process of this user is doing, as far as the system tells.
#pragma once

namespace platform {

// Gone: no such process (or only its remains); Stopped: halted by a signal or a
// debugger, it cannot answer anything; Running: running or waiting, as a busy
// program does.
enum class ProcessState { Gone, Stopped, Running };
ProcessState StateOfProcess(long pid);

}  // namespace platform
