// A small tmpfs mounted for one test, to make a disk full on demand: write
// the files a test needs, then Fill() it so that every later write fails
// with ENOSPC. Mounting needs the right to mount (root, as in CI); where it is
// refused, Mounted() is false and Why() says why, for the test to skip with.
// Header-only and standard library plus POSIX, so every test kind can use it.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <algorithm>

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes = 1 << 20)
    {
        char pattern[] = "/tmp/ifs-small-disk-XXXXXX";
        if (!::mkdtemp(pattern)) {
            why_ = std::string("cannot make a mount point: ") + std::strerror(errno);
            return;
        }
        path_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs to fill (needs root): ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty())
            ::rmdir(path_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file named "filler" until no byte more fits.
    bool Fill() const
    {
        const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        const std::vector<char> block(4096, 'f');
        for (std::size_t size = block.size(); size > 0;) {
            if (::write(fd, block.data(), size) < 0) {
                if (errno != ENOSPC)
                    break;
                size /= 2;
            }
        }
        ::close(fd);
        return true;
    }

    // Makes room again by removing the filler.
    void Empty() const { ::unlink(File("filler").c_str()); }

    // The names in the disk's top folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(path_.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};
