// Exclusive temporary files and the write-then-rename replacement.
#include "platform/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

// A process that no longer exists; a process of another user still counts as alive.
bool ProcessEnded(long pid) {
    // kill with signal 0 sends nothing and only checks the pid. Only ESRCH counts as ended, so
    // EPERM (a process of another user) keeps the file. A pid of 0 or below is never treated as
    // ended, because kill would address a process group there.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Reads "<digits>" from text at `at` up to the first other character.
long Number(const std::string& text, size_t& at) {
    // `at` is left on the first non-digit even when this fails. For example, "4711-0" from 0 gives
    // 4711 with `at` on the '-'.
    size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    // No digits, or more than nine, read as -1. Nine digits stay below 10^9, so strtol cannot
    // overflow a long.
    if (at == start || at - start > 9) return -1;
    return std::strtol(text.c_str() + start, nullptr, 10);
}

// The process id in a temporary name of `name`, or -1 when `entry` is none.
long TemporaryOwner(const std::string& entry, const std::string& name) {
    // compare returns nonzero on a mismatch, so any entry not ending in ".tmp" is rejected here.
    const std::string tmp = ".tmp";
    if (entry.size() < tmp.size() || entry.compare(entry.size() - tmp.size(), tmp.size(), tmp))
        return -1;
    const std::string body = entry.substr(0, entry.size() - tmp.size());
    size_t at;
    long pid;
    // The current form. For target name "a.png", the entry ".a.png.4711-0.tmp" has body
    // ".a.png.4711-0". Reading starts at 7 and gives pid 4711 with `at` on '-'. The "0" then has
    // to end the body exactly, so 4711 is returned.
    if (body.compare(0, name.size() + 2, "." + name + ".") == 0) {
        at = name.size() + 2;  // ".<name>.<pid>-<n>"
        pid = Number(body, at);
        if (pid < 0 || at >= body.size() || body[at] != '-') return -1;
        ++at;
        if (Number(body, at) < 0 || at != body.size()) return -1;
        return pid;
    }
    // The older form. "a.png.4711.tmp" gives 4711, but "a.png.4711x.tmp" gives -1 because the
    // digits must reach the end of the body.
    if (body.compare(0, name.size() + 1, name + ".") == 0) {
        at = name.size() + 1;  // "<name>.<pid>"
        pid = Number(body, at);
        return at == body.size() ? pid : -1;
    }
    return -1;
}

}  // namespace

// The folder keeps its trailing separator, so folder + entry name is a full path. When it is
// empty, the current directory is read and the bare entry name is used as a relative path.
void RemoveStaleTemporaryFiles(const wxString& target) {
    const wxFileName file(target);
    const std::string folder(file.GetPathWithSep().fn_str());
    const std::string name(file.GetFullName().fn_str());
    // A target that names a folder (it ends in a separator) has no file name to match.
    if (name.empty()) return;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        const long pid = TemporaryOwner(entry->d_name, name);
        // Our own pid is skipped, so a TemporaryFile of this process that is still open is not
        // touched. Files of processes still alive are skipped too.
        if (pid < 0 || pid == ::getpid() || !ProcessEnded(pid)) continue;
        const std::string path = folder + entry->d_name;
        struct stat info;
        // Only plain files and links (a link itself goes, never its target).
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Stale leftovers go first, and then names are tried with n from 0 to 99. O_EXCL refuses any
// existing name, including a symbolic link. Only EEXIST moves on to the next n; any other error
// stops at once.
TemporaryFile::TemporaryFile(const wxString& target, int mode) : target(target) {
    RemoveStaleTemporaryFiles(target);
    const wxFileName file(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = wxString::Format("%s.%s.%ld-%d.tmp", file.GetPathWithSep(), file.GetFullName(),
                                static_cast<long>(::getpid()), attempt);
        fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) break;
    }
    // With no file made, the path is cleared so the destructor unlinks nothing it did not create.
    if (fd < 0) path.clear();
}

// Also reached after a failed Commit or CommitAsNew, and that removes the temporary file.
TemporaryFile::~TemporaryFile() {
    if (fd >= 0) ::close(fd);
    if (!committed && !path.empty()) ::unlink(path.fn_str());
}

// A short write is continued from where it stopped, and EINTR is retried. A write of 0 bytes
// counts as failure, so the loop cannot spin. Once the file is closed this returns false even for
// size 0.
bool TemporaryFile::Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (fd >= 0 && size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return fd >= 0;
}

bool TemporaryFile::Close() {
    if (fd < 0) return false;
    const bool closed = ::close(fd) == 0;
    // Cleared even when close reports an error, so the destructor does not close the number again.
    fd = -1;
    return closed;
}

// Closing comes first, so a delayed write error is seen before anything is replaced. rename
// replaces the destination in one step, and the file is made beside the target so both names share
// a folder. committed is set only on success, so otherwise the destructor removes the temporary
// file.
bool TemporaryFile::Commit(const wxString& destination) {
    if (path.empty()) return false;
    if (fd >= 0 && !Close()) return false;
    const wxString to = destination.empty() ? target : destination;
    if (::rename(path.fn_str(), to.fn_str()) != 0) return false;
    committed = true;
    return true;
}

// Unlike rename, link never replaces an existing name. On success the temporary name is unlinked
// and the contents stay under `name`.
TemporaryFile::NewName TemporaryFile::CommitAsNew(const wxString& name) {
    if (path.empty() || (fd >= 0 && !Close())) return NewName::Failed;
    // A hard link fails when the name exists.
    if (::link(path.fn_str(), name.fn_str()) == 0) {
        ::unlink(path.fn_str());
        committed = true;
        return NewName::Written;
    }
    if (errno == EEXIST) return NewName::Taken;
    // No hard links here (some removable-media file systems): reserve the name with
    // an exclusive create, then move the finished file over the reservation.
    const int reserved = ::open(name.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // EEXIST here means the name was taken, and any other error is a failure.
    if (reserved < 0) return errno == EEXIST ? NewName::Taken : NewName::Failed;
    ::close(reserved);
    // Commit renames the finished file over the empty reservation this process just made.
    if (Commit(name)) return NewName::Written;
    // errno is saved across the unlink of the reservation, because Failed promises errno from the
    // real failure.
    const int error = errno;
    ::unlink(name.fn_str());
    errno = error;
    return NewName::Failed;
}

// stat follows links. A missing or non-regular file returns true, and the file keeps the mode it
// was created with.
bool TemporaryFile::TakePermissionsOf(const wxString& other) {
    struct stat existing;
    if (::stat(other.fn_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return true;
    // 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the file
    // type. chmod is not subject to umask, so the mode is copied exactly.
    const mode_t mode = existing.st_mode & 07777;
    // fchmod is used while the descriptor is open, and chmod by path once it is closed.
    return (fd >= 0 ? ::fchmod(fd, mode) : ::chmod(path.fn_str(), mode)) == 0;
}

size_t TemporaryFileStream::OnSysWrite(const void* buffer, size_t size) {
    // After one failure every later write is refused without trying again.
    if (!failed && !file.Write(buffer, size)) failed = true;
    if (failed) {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
    return size;
}

wxFileOffset TemporaryFileStream::OnSysSeek(wxFileOffset position, wxSeekMode mode) {
    // Any mode other than wxFromStart or wxFromCurrent is taken as relative to the end.
    const int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(file.Descriptor(), position, whence);
    return at < 0 ? wxInvalidOffset : wxFileOffset(at);
}

wxFileOffset TemporaryFileStream::OnSysTell() const {
    const off_t at = ::lseek(file.Descriptor(), 0, SEEK_CUR);
    return at < 0 ? wxInvalidOffset : wxFileOffset(at);
}

// The size comes from the descriptor, so it counts what was written so far, including past a seek.
wxFileOffset TemporaryFileStream::GetLength() const {
    struct stat info;
    return ::fstat(file.Descriptor(), &info) == 0 ? wxFileOffset(info.st_size) : wxInvalidOffset;
}

bool ReplaceFileContents(const wxString& path, const void* data, size_t size, int mode) {
    // The link is resolved first, so the temporary file sits beside the real file and the rename
    // replaces that file, not the link.
    const wxString target = LinkTarget(path);
    TemporaryFile file(target, mode);
    // The steps short-circuit in order. Permissions are taken before any data is written, and on
    // any failure the TemporaryFile destructor removes the partial file.
    return file.IsOk() && file.TakePermissionsOf(target) && file.Write(data, size) && file.Commit();
}

bool IsWritableFile(const wxString& path) {
    return ::access(path.fn_str(), W_OK) == 0;
}

bool IsReadOnlyFile(const wxString& path) {
    struct stat info;
    if (::stat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // access alone would pass for the superuser. The check for no write bits at all still marks a
    // file like that as one kept from change.
    return ::access(path.fn_str(), W_OK) != 0 || (info.st_mode & 0222) == 0;
}

bool OverwriteFileContents(const wxString& path, const void* data, size_t size) {
    // There is no O_TRUNC, so the old bytes stay until they are overwritten.
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const off_t length = static_cast<off_t>(size);
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        ok = false;
        errno = EINVAL;  // a device or a pipe: no picture is kept there
    }
    // Space is reserved only when the file grows. A shorter file is cut by ftruncate after the
    // write.
    if (ok && length > info.st_size) {
        const int reserved = ::posix_fallocate(fd, 0, length);
        // posix_fallocate returns its error instead of setting errno. EOPNOTSUPP and EINVAL (space
        // reservation not supported) let the write go on without a reservation.
        ok = reserved == 0 || reserved == EOPNOTSUPP || reserved == EINVAL;
        if (!ok) errno = reserved;
    }
    const char* bytes = static_cast<const char*>(data);
    for (off_t done = 0; ok && done < length;) {
        // pwrite writes at explicit offsets, so the file position does not matter. A short write
        // is continued from `done`.
        const ssize_t written = ::pwrite(fd, bytes + done, size_t(length - done), done);
        if (written < 0 && errno == EINTR) continue;
        ok = written > 0;
        if (ok) done += written;
    }
    // ftruncate drops any old tail beyond the new length, and fsync pushes the data to disk before
    // success is reported.
    ok = ok && ::ftruncate(fd, length) == 0 && ::fsync(fd) == 0;
    // errno is saved before close, so a successful close cannot hide the first error. A failing
    // close still makes the result false.
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) errno = error;
    return ok;
}

wxString LinkTarget(const wxString& path) {
    struct stat info;
    // Only a path that is itself a link is resolved. A missing path or any other kind of file
    // comes back unchanged.
    if (::lstat(path.fn_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    // realpath resolves every link in the chain and allocates its result with malloc, hence
    // std::free below.
    char* resolved = ::realpath(path.fn_str(), nullptr);
    if (!resolved) return path;
    const wxString target = wxString::FromUTF8(resolved);
    std::free(resolved);
    return target.empty() ? path : target;
}

bool StandardOutputOpen() {
    // F_GETFD fails, with EBADF, only for a descriptor that is not open.
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

}  // namespace platform
