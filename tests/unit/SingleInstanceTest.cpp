// The single-instance check between starts at the same moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/SingleInstance.h"
#include "platform/FakePlatform.h"
#include "platform/MessageBox.h"
#include "support/TestEnvironment.h"

// Another start is in the middle of its check: it has just created its lock file and
// not yet locked it. This start must neither remove that file (it is not left over
// from a dead instance) nor become a first instance beside it.
TEST(SingleInstance, AStartDoesNotOverrunAnotherStartInItsCheck) {
    testsupport::ScratchFolder runtime("kestrun-run");
    auto& fake = dynamic_cast<platform::FakePlatform&>(platform::Get());
    const wxString previousFolder = fake.runtimeFolder;
    fake.runtimeFolder = runtime.Path();
    const wxString lock = runtime / InstanceCheckerName;

    // The other start's check: its check lock held, its lock file new and unlocked.
    const int check = open((lock + ".check").fn_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(check, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(check, F_SETLK, &whole), 0);
    const int other = open(lock.fn_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    struct stat created;
    ASSERT_EQ(fstat(other, &created), 0);

    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t start = fork();
    if (start == 0) {
        InstanceAnswerTimeout() = std::chrono::milliseconds(200);
        platform::SetMessageBox(
            [](const wxString&, const wxString&, long, wxWindow*) { return wxOK; });
        wxSingleInstanceChecker* checker = nullptr;
        TavServer server;
        CheckSingleInstance(checker, server);
        const char first = checker && !checker->IsAnotherRunning() ? 'y' : 'n';
        _exit(write(answer[1], &first, 1) == 1 ? 0 : 1);
    }
    close(answer[1]);

    // While the other check runs, the lock file stays the other start's own.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    struct stat now;
    EXPECT_EQ(stat(lock.fn_str(), &now), 0);
    EXPECT_EQ(now.st_ino, created.st_ino) << "the other start's lock file was removed";

    // The other start ends its check as the first instance: locked, with its process id.
    ASSERT_EQ(lockf(other, F_TLOCK, 0), 0);
    char pid[32];
    const int length = std::snprintf(pid, sizeof(pid), "%d", static_cast<int>(getpid())) + 1;
    ASSERT_EQ(write(other, pid, length), length);
    close(check);

    char first = '?';
    EXPECT_EQ(read(answer[0], &first, 1), 1);
    close(answer[0]);
    int status = 0;
    waitpid(start, &status, 0);
    EXPECT_EQ(first, 'n') << "two first instances";
    close(other);
    fake.runtimeFolder = previousFolder;
}
