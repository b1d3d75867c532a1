#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/file_descriptor.h"

namespace platform {

// The folder part of path, with its slash ("" for a name alone), where a
// file that is to take path's place is made, so that a rename can move it.
std::string folderOf(const std::string& path);

// A new file in folder (as folderOf gives it) under a fresh hidden name,
// opened for writing by this program alone; name is set to its path. Holds
// nothing when none could be made, errno saying why.
FileDescriptor makeTemporaryFile(const std::string& folder, mode_t mode, std::string& name);

}  // namespace platform
