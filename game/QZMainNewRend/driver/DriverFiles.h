#pragma once
// Files and folders the driver writes itself: the engine log, the process id
// file and the profile folders. The folder they go below is the operator's
// choice and may be reached through links; everything the server puts below
// it is walked without following a symbolic link, so a link planted in a mod
// or settings folder cannot send a write (as the superuser) anywhere else.

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorn::qz {

// Which folders of the relative part a walk may create (mode 0700).
enum class CreateFolders { None, Last, All };

// Opens the folder `base` + `relative` (joined as text) and returns its
// descriptor, or -1 with `reason` set. `base` up to its last '/' is trusted;
// every component after it must be a real folder, not a link. Missing ones
// are created as `create` allows, and each folder made is appended to
// `created` when given.
int openFolderBelow(const std::string& base, const std::string& relative, CreateFolders create,
                    std::string& reason, std::vector<std::string>* created = nullptr);

// Opens `name` in the folder `folder` for reading and writing without
// following a link and without truncating it. Only a regular file with a
// single name is accepted (a FIFO does not block the open). `createdFile` is
// set when the open made the file. -1 with `reason` set on refusal, naming
// the file as `shownPath`.
int openRegularFileAt(int folder, const std::string& name, const std::string& shownPath, mode_t mode,
                      std::string& reason, bool* createdFile = nullptr);

// Writes every byte of `text` to the descriptor; false when any is lost.
bool writeAll(int descriptor, const std::string& text);

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed, so that the first files the server opens never take their
// numbers (and its output and reports never land in them). Called first
// thing, before anything is opened.
void openClosedStandardDescriptors();

// A file descriptor the driver owns, written whole or not at all.
class OwnedFile {
public:
    OwnedFile() = default;
    ~OwnedFile() { close(); }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    void adopt(int descriptor);
    bool isOpen() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }
    void close();
    // Appends every byte of `text`; false when any is lost.
    bool write(const std::string& text);
    // Replaces the whole content by `text`.
    bool replaceContent(const std::string& text);
    // The same for a file others read while it changes: never empty, its
    // first line always the old or the new one. The new text goes over the
    // old in one write (blank lines in place of an old tail), then the file
    // is cut to it. A file renamed into place would not do: the lock on
    // the old one would stay behind with it.
    bool replaceContentInPlace(const std::string& text);

private:
    int m_descriptor = -1;
};

} // namespace vorn::qz
