// Files written under temporary names beside their own and renamed into place only once they
// are complete, so that no half-written file ever stands under a file's name, and an existing
// file is replaced only by a whole new one. The temporaries are removed on every other way
// out: an error, and a signal that ends the program.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/posix/output_file.h"

// A file that could not be put in place; the files put in place before it are put back as
// they were.
class PlacementError : public OutputError {
public:
    PlacementError(std::string path, int error_number);
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

class FileReplacement {
public:
    // Creates the temporary in the folder of `path` (".NAME.quentaro-PID-XXXXXX", readable by
    // its owner alone while it is written). OutputError when the folder cannot take it, and
    // when a file of that name stands there that the program may not replace (a file of
    // another user in a sticky folder such as /tmp).
    explicit FileReplacement(std::string path);
    // Removes the temporary unless it has been put in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    OutputFile& file() { return *m_file; }
    const std::string& path() const { return m_path; }
    const std::string& temporary_path() const { return m_temporary_path; }

private:
    friend void put_in_place(std::initializer_list<FileReplacement*> files);
    void remove_temporary();

    std::string m_path;
    std::string m_temporary_path;
    std::unique_ptr<OutputFile> m_file;
    // Holds a lock on the temporary while it exists, which tells another program that it is
    // not abandoned.
    int m_lock_fd = -1;
    int m_slot = -1;  // in the list that the signal handler removes
};

// Gives every file the mode of the file it replaces (its permission bits; 0666 less the umask
// for a new one), flushes it to storage and closes it, then renames each into place, in order,
// with the signals held off meanwhile: a signal then finds either the temporaries or the files
// in place. OutputError on failure, PlacementError when a rename fails: the files already
// renamed are put back as they were (the older files under their names again, where the file
// system can exchange two names), and the temporaries are removed by their owners.
void put_in_place(std::initializer_list<FileReplacement*> files);

// Removes the program's temporaries in the folder of `path` that a program ended by SIGKILL
// (or a crash of the system) left behind: only those of this user whose process is gone and
// that no process holds.
void remove_abandoned_temporaries(const std::string& path);

// From here on every signal whose default ends the program first removes the temporaries that
// exist, writes `note` to standard error, and then ends the program as the signal would.
// SIGXFSZ is ignored instead, so that a write past the file-size limit fails with "File too
// large", as one on a full disk fails with "No space left on device".
void remove_temporaries_on_signals(const char* note);
