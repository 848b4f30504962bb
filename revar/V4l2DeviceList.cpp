/*
 * Lists the video capture nodes in a directory as path and name pairs, in ascending device number.
 * Each node is opened to confirm through the V4L2 capability query that it captures and streams. A
 * node that refuses to open is kept under its sysfs name. Names repeated by several cameras get a
 * "#n" suffix, trimmed so the full name fits MaxNameLength.
 */
#include "V4l2DeviceList.h"

#include "Log.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
// The number N of a name "videoN", or -1.
int DeviceNumber(const char* name)
{
    // "video12" gives 12, while "video" alone, "video1a" or "radio0" give -1.
    if (std::strncmp(name, "video", 5) != 0 || name[5] == '\0')
        return -1;
    int number = 0;
    for (const char* p = name + 5; *p; ++p)
    {
        // A number that has passed 100000 is refused before another digit is added, so the int
        // cannot overflow on a long run of digits.
        if (*p < '0' || *p > '9' || number > 100000)
            return -1;
        number = number * 10 + (*p - '0');
    }
    return number;
}

std::string KernelName(int number)
{
    std::ifstream file("/sys/class/video4linux/video" + std::to_string(number) + "/name");
    std::string name;
    std::getline(file, name);
    // An unreadable or empty sysfs name becomes "Camera N", so a refused node still gets a name.
    return name.empty() ? "Camera " + std::to_string(number) : name;
}
} // namespace

std::vector<V4l2DeviceInfo> V4l2DeviceList::Enumerate(const std::string& directory)
{
    std::vector<std::pair<int, std::string>> nodes;
    if (DIR* dir = opendir(directory.c_str()))
    {
        while (const dirent* entry = readdir(dir))
        {
            const int number = DeviceNumber(entry->d_name);
            if (number >= 0)
                nodes.emplace_back(number, directory + "/" + entry->d_name);
        }
        closedir(dir);
    }
    // Sorting the pairs orders nodes by number, so video2 comes before video10, which plain name
    // order would reverse.
    std::sort(nodes.begin(), nodes.end());

    std::vector<V4l2DeviceInfo> devices;
    std::map<std::string, int> seen;
    for (const auto& [number, path] : nodes)
    {
        std::string name;
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            // Nodes that fail to open for another reason are left out; refused ones stay so that
            // Open can report the refusal.
            if (errno != EACCES && errno != EPERM && errno != EBUSY)
                continue;
            name = KernelName(number);
        }
        else
        {
            v4l2_capability cap{};
            const bool queried = ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
            close(fd);
            if (!queried)
                continue; // not a V4L2 device
            // A camera usually has a second node for metadata; only capture nodes count.
            const uint32_t caps =
                (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
                continue;
            name.assign(reinterpret_cast<const char*>(cap.card),
                        strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
        }
        // Two cameras of one model must still be told apart by name.
        const int count = ++seen[name];
        const std::string suffix = count > 1 ? " #" + std::to_string(count) : std::string();
        // Trimming keeps room for the suffix: a 70-character name with " #2" is cut to 60
        // characters, giving 63 in all.
        if (name.size() + suffix.size() > MaxNameLength)
            name.resize(MaxNameLength - suffix.size());
        name += suffix;
        devices.push_back({path, name});
        RevarLog::Info("camera %zu: %s (%s)", devices.size() - 1, name.c_str(), path.c_str());
    }
    return devices;
}
