/*
 * Makes a uniquely named folder with mkdtemp and removes the whole tree with the object; an empty
 * path marks a failed creation, after which nothing is removed or found.
 */
#include "TemporaryFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

TemporaryFolder::TemporaryFolder(const std::string &prefix)
{
    std::string pattern = prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()))
        folder = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    if (folder.empty())
        return;
    // With an error_code, remove_all reports a failed deletion there and does not throw a
    // filesystem_error out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool TemporaryFolder::has(const std::string &name) const
{
    struct stat info;
    return !folder.empty() && stat((folder + '/' + name).c_str(), &info) == 0;
}
