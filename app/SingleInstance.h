#pragma once

#include <QLockFile>
#include <memory>

// The lock that keeps a second copy of the desk from running for the same user. It lives in
// the user's runtime folder (FRONTGATE_RUNTIME_DIR overrides it) and is released when the
// program ends; a lock left by a crashed copy is recognised by its dead process and taken over.
QString singleInstanceLockPath();

// The held lock, or nothing when another running copy holds it.
std::unique_ptr<QLockFile> claimSingleInstance();
