#pragma once
// The files the engine leaves while it works (the temporary file of a save,
// beside its target; the copies of unsaved documents shown to the user, in
// the temporary folder) carry in their names the host and the process that
// made them: "<prefix><host>.<pid>.<rest>". Folders such as the data folder
// are shared by several workstations, so such a file may be another
// program's work under way; a later run removes only those of this host
// whose process has ended, never a file it cannot tell as its own.
#include <QString>

namespace word {

// This host and this process as the names tell them: "<host>.<pid>".
QString ownerTag();
// The bytes that the owner tag of any process of this host may take.
qsizetype ownerTagRoom();

// The process of this host that `name` tells, when it is `prefix`, this
// host's name, ".", a process id, "." and more; 0 otherwise.
qint64 ownerOf(const QString& name, const QString& prefix);

// Whether the process `pid` of this host has ended (false for a process
// that runs, also under another user).
bool processEnded(qint64 pid);

// Removes the entries of `folder` (files, or folders with what they hold)
// whose names tell a process of this host that has ended, after `prefix`.
void removeEnded(const QString& folder, const QString& prefix);

} // namespace word
