// Every file one run of a tool reads, writes or removes, named once each,
// and the check that no two of those names reach the same file.
//
// A name reaches a file as the kernel resolves it at the moment of the
// check: a name that exists is its device and inode (so links, hard links,
// "./x" and "dir/../x" meet); a name still to be made is the path it will
// be made at, its folder resolved (ResolvedPath), after following a dangling
// symbolic link to the name its target will have, since a save through the
// link makes the target. Two inputs may be one file (a key given twice);
// an output may be neither an input nor another output.
//
// The check is one look-up in a hash table a name: a series of 100,000
// pictures beside 1,000 key files costs 101,000 stat calls, never their
// product. Run it before any work: it reports the first clash in the order
// the names were added, as one line naming both uses.
#pragma once

#include <QString>

#include <string>
#include <vector>

enum class FileUse {
    Read,  // an input: read, never written
    Write, // an output: written (staged and renamed), possibly over an old file
    State, // read, rewritten while the run goes on, and removed at its end (a checkpoint)
};

// The identity of the file `name` reaches, as a key: equal keys, one file.
// "i:<device>:<inode>" for an existing file, "p:<path>" for one to be made.
std::string FileIdentity(const QString& name);

class FilePlan {
public:
    // `role` says what the name is for, as the user gave it ("--save-setup",
    // "the picture"); `name` as given.
    void Add(const QString& role, const QString& name, FileUse use);

    // The first two names (in the order added) that reach one file where
    // one of them writes it, as a one-line message; empty when there is
    // none.
    QString Clash() const;

    std::size_t Size() const { return files_.size(); }

private:
    struct Planned {
        QString role;
        QString name;
        FileUse use;
    };
    std::vector<Planned> files_;
};
