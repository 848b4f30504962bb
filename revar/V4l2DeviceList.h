#pragma once

#include <string>
#include <vector>

// A video capture device of the machine.
struct V4l2DeviceInfo
{
    std::string path; // e.g. /dev/video0
    std::string name; // from the capability query, unique within the list
};

// The V4L2 capture devices, in the order of their device numbers.
class V4l2DeviceList
{
public:
    static constexpr size_t MaxNameLength = 63;

    // Devices named video<N> in directory that can capture video. A device that refuses access is
    // listed too (under its kernel name), so that opening it can report the refusal.
    static std::vector<V4l2DeviceInfo> Enumerate(const std::string& directory = "/dev");
};
