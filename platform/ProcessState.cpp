// Process states from the proc file system.
#include "platform/ProcessState.h"

#include <fstream>
#include <string>

namespace platform {

ProcessState StateOfProcess(long pid) {
    if (pid <= 0) return ProcessState::Gone;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return ProcessState::Gone;
    // "pid (name) state ...": the name may hold spaces and parentheses of its own.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return ProcessState::Gone;
    switch (line[close + 2]) {
        case 'T':
        case 't':
            return ProcessState::Stopped;
        case 'Z':
        case 'X':
        case 'x':
            return ProcessState::Gone;
        default:
            return ProcessState::Running;
    }
}

}  // namespace platform
