// Names of files as the system resolves them, for the checks that must
// agree with what a save will do (is this the same file, which folder will
// hold it).
#pragma once

#include <QString>

// The folder part of `name` as written ("." when there is none), not
// cleaned up: "L/../x/a.png" has the folder "L/../x", which the system
// resolves through the link L, as a lexical clean-up to "x" would not.
QString FolderOf(const QString& name);

// The path `name` has, or will have once made: its folder resolved the way
// the system resolves it (symbolic links, ".", ".." and "//"), then the
// file name. Two names that reach one new file give the same path. When the
// folder does not exist, the absolute path cleaned up.
QString ResolvedPath(const QString& name);
