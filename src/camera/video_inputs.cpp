/*
 * Lists a V4L2 device's inputs and TV standards by opening its device file and asking the driver
 * for entry 0, 1, 2 and so on. It stops when the driver refuses an index or after 64 entries. A
 * source with no device path, or a file that will not open, gives empty lists.
 */
#include "camera/video_inputs.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "camera/camera_log.h"

namespace {

// A driver lists few of each; the bound keeps a faulty one from looping.
constexpr __u32 most_entries = 64;

// Repeats an ioctl that a signal interrupted, so EINTR is not mistaken for the end of the list.
int query(int device, unsigned long request, void* argument) {
    int result;
    do {
        result = ioctl(device, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

// Driver names fill fixed arrays that need not end in a zero byte, and strnlen keeps the copy
// inside the array.
std::string text_of(const __u8* name, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(name);
    return std::string(text, strnlen(text, size));
}

}  // namespace

video_inputs inputs_of(const video_source& source) {
    video_inputs found;
    const std::string path = device_path_of(source);
    if (path.empty()) return found;
    // Non-blocking: a device that hangs must not hang the dialog.
    const int device = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0) {
        const int error = errno;
        qCWarning(camera_log) << "Cannot open" << path.c_str() << ":" << std::strerror(error);
        return found;
    }
    for (__u32 index = 0; index < most_entries; ++index) {
        v4l2_input input{};
        input.index = index;
        if (query(device, VIDIOC_ENUMINPUT, &input) != 0) break;
        found.inputs.push_back(text_of(input.name, sizeof input.name));
    }
    for (__u32 index = 0; index < most_entries; ++index) {
        v4l2_standard standard{};
        standard.index = index;
        if (query(device, VIDIOC_ENUMSTD, &standard) != 0) break;
        found.tv_standards.push_back(text_of(standard.name, sizeof standard.name));
    }
    ::close(device);
    return found;
}
