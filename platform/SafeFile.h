// Files replaced whole: written under a new temporary name beside the target and
// renamed over it, so a crash or a full disk leaves the previous file intact.
#pragma once

#include <wx/stream.h>
#include <wx/string.h>

#include <cstddef>

namespace platform {

// A new, empty temporary file beside `target`, named ".<name>.<pid>-<n>.tmp". It is
// created exclusively and never through a link, so a name planted in the folder
// (a symbolic link to another file, say) is skipped instead of written through.
// Leftovers that ended processes left for the same target are removed first. The
// file is removed again on destruction unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const wxString& target, int mode = 0666);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOk() const { return fd >= 0; }
    // The open descriptor; -1 once closed.
    int Descriptor() const { return fd; }
    const wxString& Path() const { return path; }
    // Writes all of data; false on any error (a full disk, say).
    bool Write(const void* data, size_t size);
    // Closes; false when the close reports an error (a delayed write failure).
    bool Close();
    // Closes and renames the file over `destination` (the target when empty);
    // false on any failure, with the temporary file removed.
    bool Commit(const wxString& destination = wxString());
    enum class NewName { Taken, Failed, Written };
    // Closes and puts the file under `name` only if nothing has that name yet, so a
    // file that appeared meanwhile is never replaced (Taken). Failed sets errno.
    NewName CommitAsNew(const wxString& name);
    // Gives the file the permissions of the existing regular file `other`, as a file
    // replaced keeps its permissions; true when there is none to take.
    bool TakePermissionsOf(const wxString& other);

private:
    wxString target;
    wxString path;
    int fd = -1;
    bool committed = false;
};

// Writes into a TemporaryFile. After the first failed write (a full disk) it takes
// nothing more, quietly: encoders that do not look at the stream go on to the end,
// and each of their writes would otherwise fail and be logged anew.
class TemporaryFileStream : public wxOutputStream {
public:
    explicit TemporaryFileStream(TemporaryFile& file) : file(file) {}
    // Seekable, as some encoders (TIFF) go back to fill in what they wrote earlier.
    bool IsSeekable() const override { return true; }
    wxFileOffset GetLength() const override;

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;
    wxFileOffset OnSysSeek(wxFileOffset position, wxSeekMode mode) override;
    wxFileOffset OnSysTell() const override;

private:
    TemporaryFile& file;
    bool failed = false;
};

// Replaces the file at `path` with `size` bytes through a TemporaryFile. A link keeps
// pointing where it pointed: the file it names is replaced. A replaced file keeps its
// permissions; a new one gets `mode`.
bool ReplaceFileContents(const wxString& path, const void* data, size_t size, int mode = 0666);

// Whether this process may write the existing file at `path`.
bool IsWritableFile(const wxString& path);

// Whether the existing file at `path` is one the user keeps from being changed: this
// process may not write it, or nobody may (which the superuser's rights pass over).
bool IsReadOnlyFile(const wxString& path);

// Writes `size` bytes over the existing regular file at `path` in place, for a file
// that cannot be replaced by a rename (its folder takes no new files). The new size is
// reserved before the first byte changes, so a full disk leaves the old contents
// whole; the file keeps its owner, permissions and links. False (errno set) on failure.
bool OverwriteFileContents(const wxString& path, const void* data, size_t size);

// The file `path` names through any symbolic links; `path` itself when it is no link
// or its target cannot be resolved (a dangling link).
wxString LinkTarget(const wxString& path);

// Removes temporary files of `target` that ended processes left behind: the
// TemporaryFile names above and the older "<name>.<pid>.tmp".
void RemoveStaleTemporaryFiles(const wxString& target);

// Whether standard output is open. Started with it closed, the process would give
// that number to the next file or connection it opens, and output meant for standard
// output would land there.
bool StandardOutputOpen();

}  // namespace platform
