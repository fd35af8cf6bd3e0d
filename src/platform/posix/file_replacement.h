// Files written under temporary names beside their own and renamed into place only once they
// are complete, so that no half-written file ever stands under a file's name, and an existing
// file is replaced only by a whole new one. The temporaries are removed on every other way
// out: an error, and a signal that ends the program.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/posix/output_file.h"

class FileReplacement {
public:
    // Creates the temporary in the folder of `path` (".NAME.XXXXXX"), with the permissions of
    // a new file (0666 less the umask). OutputError when the folder cannot take it.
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
    int m_slot = -1;  // in the list that the signal handler removes
};

// Flushes every file to storage and closes it, then renames each into place, in order, with
// the signals held off meanwhile: a signal then finds either the temporaries or the files in
// place. OutputError on failure: the temporaries not yet renamed are removed by their owners.
void put_in_place(std::initializer_list<FileReplacement*> files);

// From here on every signal whose default ends the program first removes the temporaries that
// exist, writes `note` to standard error, and then ends the program as the signal would.
// SIGXFSZ is ignored instead, so that a write past the file-size limit fails with "File too
// large", as one on a full disk fails with "No space left on device".
void remove_temporaries_on_signals(const char* note);
