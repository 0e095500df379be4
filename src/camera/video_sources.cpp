/*
 * Builds the list of sources the program can capture from: cameras found by a GStreamer device
 * monitor, followed by test-pattern sources requested through CAPTURE_TEST_CAMERAS. Each
 * video_source carries a shared video_source_origin that holds either a device reference or a
 * pipeline description, along with the caps and device path. make_source_element and
 * source_caps_for later read that origin to build the capture element and the caps to request for
 * a chosen mode. The camera and test-pattern lists, and make_source_element, come out empty or
 * null when GStreamer cannot start.
 */
#include "camera/video_sources.h"

#include <gst/gst.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include "camera/camera_log.h"
#include "camera/gstreamer_ready.h"

// Holds one reference to the device and one to the caps, and drops them in the destructor. Copying
// is deleted so these are released exactly once, while copies of a video_source share the origin
// through shared_ptr.
struct video_source_origin {
    GstDevice* device = nullptr;  // a camera, or
    std::string description;      // the element chain of a test pattern
    GstCaps* caps = nullptr;      // what the source offers
    std::string device_path;

    video_source_origin() = default;
    video_source_origin(const video_source_origin&) = delete;
    video_source_origin& operator=(const video_source_origin&) = delete;
    ~video_source_origin() {
        if (device) gst_object_unref(device);
        if (caps) gst_caps_unref(caps);
    }
};

namespace {

// Static pictures that tell the devices apart at a glance.
constexpr std::array<const char*, test_pattern_limit> test_patterns = {
    "smpte",  "checkers-8", "colors",  "zone-plate", "circular", "pinwheel",
    "spokes", "gradient",   "smpte75", "bar",        "gamut",    "checkers-4"};

constexpr std::array<std::array<int, 2>, 7> test_pattern_sizes = {
    {{1920, 1080}, {1280, 720}, {1024, 768}, {800, 600}, {640, 480}, {352, 288}, {320, 240}}};

// Copies the value before the structure is freed, and gives an empty string when the properties or
// the key are absent.
std::string device_property(GstDevice* device, const char* key) {
    GstStructure* properties = gst_device_get_properties(device);
    if (!properties) return {};
    const char* value = gst_structure_get_string(properties, key);
    std::string result = value ? value : "";
    gst_structure_free(properties);
    return result;
}

// The first non-empty value of these keys wins. A device with none of them has an empty path, so
// it gets no inputs or standards.
std::string path_of(GstDevice* device) {
    for (const char* key : {"device.path", "api.v4l2.path", "object.path"}) {
        std::string path = device_property(device, key);
        if (!path.empty()) return path;
    }
    return {};
}

std::vector<video_source> camera_sources() {
    std::vector<video_source> sources;
    if (!gstreamer_ready()) return sources;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    // Without start() the monitor probes once and returns what is plugged in now.
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* item = devices; item; item = item->next) {
        auto* device = GST_DEVICE(item->data);
        auto origin = std::make_shared<video_source_origin>();
        // The device list is freed below with an unref of every device, so the origin takes its
        // own reference to keep the device alive.
        origin->device = GST_DEVICE(gst_object_ref(device));
        origin->caps = gst_device_get_caps(device);
        origin->device_path = path_of(device);
        gchar* name = gst_device_get_display_name(device);
        video_source source{name ? name : "", video_formats_of(origin->caps), origin};
        g_free(name);
        // Devices whose caps give no fixed size, such as ones that list sizes only as ranges, are
        // dropped. Their origin releases the device when it goes out of scope.
        if (source.formats.empty()) {
            qCInfo(camera_log) << "Skipping" << source.name.c_str() << "with no fixed video size";
            continue;
        }
        sources.push_back(std::move(source));
    }
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    // Sources are ordered by device path and then by name, not in the monitor's order. Sources
    // with an equal path and name keep the monitor's order.
    std::stable_sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) {
        return std::tie(a.origin->device_path, a.name) < std::tie(b.origin->device_path, b.name);
    });
    return sources;
}

GstCaps* test_pattern_caps() {
    GstCaps* caps = gst_caps_new_empty();
    for (const auto& [width, height] : test_pattern_sizes) {
        GValue rates = G_VALUE_INIT;
        gst_value_list_init(&rates, 3);
        for (int rate : {30, 25, 15}) {
            GValue value = G_VALUE_INIT;
            g_value_init(&value, GST_TYPE_FRACTION);
            gst_value_set_fraction(&value, rate, 1);
            gst_value_list_append_and_take_value(&rates, &value);
        }
        // take_value moves the rate list into the structure, and append_structure hands the
        // structure to caps, so nothing here is freed by hand.
        GstStructure* structure =
            gst_structure_new("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                              width, "height", G_TYPE_INT, height, nullptr);
        gst_structure_take_value(structure, "framerate", &rates);
        gst_caps_append_structure(caps, structure);
    }
    return caps;
}

}  // namespace

int requested_test_patterns() {
    const char* text = std::getenv("CAPTURE_TEST_CAMERAS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    // Text with anything after the digits, or a negative count, is refused. For example, "3" gives
    // 3, "3x" logs a warning and gives 0, and "99" is cut to test_pattern_limit.
    if (*end != '\0' || count < 0) {
        qCWarning(camera_log) << "CAPTURE_TEST_CAMERAS is not a count:" << text;
        return 0;
    }
    return static_cast<int>(std::min<long>(count, test_pattern_limit));
}

std::vector<video_source> test_pattern_sources(int count) {
    std::vector<video_source> sources;
    if (!gstreamer_ready()) return sources;
    for (int i = 0; i < std::min(count, test_pattern_limit); ++i) {
        const std::string pattern = test_patterns[i];
        auto origin = std::make_shared<video_source_origin>();
        // The picture is drawn once and repeated live: drawing it anew for every frame would cost
        // more than the rest of the preview together.
        origin->description =
            "videotestsrc pattern=" + pattern + " num-buffers=1 ! imagefreeze is-live=true";
        origin->caps = test_pattern_caps();
        sources.push_back({"测试图案 " + std::to_string(i + 1) + " (videotestsrc " + pattern + ")",
                           video_formats_of(origin->caps), std::move(origin)});
    }
    return sources;
}

// A source built from a description has no caps, so source_caps_for requests exactly the mode it
// is given.
video_source described_video_source(std::string name, std::string description,
                                    std::vector<video_format> formats) {
    auto origin = std::make_shared<video_source_origin>();
    origin->description = std::move(description);
    return {std::move(name), std::move(formats), std::move(origin)};
}

std::vector<video_source> list_video_sources() {
    std::vector<video_source> sources = camera_sources();
    for (auto& pattern : test_pattern_sources(requested_test_patterns()))
        sources.push_back(std::move(pattern));
    return sources;
}

// The caller owns the returned element. A description is parsed into a bin whose unlinked pads are
// ghosted to the outside.
GstElement* make_source_element(const video_source& source) {
    if (!source.origin || !gstreamer_ready()) return nullptr;
    if (source.origin->device) return gst_device_create_element(source.origin->device, nullptr);
    GError* error = nullptr;
    GstElement* bin =
        gst_parse_bin_from_description(source.origin->description.c_str(), TRUE, &error);
    if (error) {
        qCWarning(camera_log) << "Cannot make the source" << source.name.c_str() << ":"
                              << error->message;
        g_error_free(error);
        // A bin returned together with an error may hold a floating reference, so it is sunk first
        // so that the unref frees it.
        if (bin) gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    return bin;
}

GstCaps* source_caps_for(const video_source& source, const video_mode& mode) {
    if (!source.origin || mode.width <= 0 || mode.height <= 0) return nullptr;
    // Raw video is tried before JPEG, so a camera that offers 1920x1080 only as JPEG gets JPEG
    // caps. A rate numerator of zero leaves the rate open. The caller must unref the returned
    // caps.
    for (const char* media : {"video/x-raw", "image/jpeg"}) {
        GstCaps* wanted = gst_caps_new_simple(media, "width", G_TYPE_INT, mode.width, "height",
                                              G_TYPE_INT, mode.height, nullptr);
        if (mode.rate.numerator > 0)
            gst_caps_set_simple(wanted, "framerate", GST_TYPE_FRACTION, mode.rate.numerator,
                                mode.rate.denominator, nullptr);
        if (!source.origin->caps) return wanted;  // a described source takes what it is given
        GstCaps* offered = gst_caps_intersect(source.origin->caps, wanted);
        gst_caps_unref(wanted);
        if (!gst_caps_is_empty(offered)) return gst_caps_fixate(offered);
        gst_caps_unref(offered);
    }
    return nullptr;
}

std::string device_path_of(const video_source& source) {
    return source.origin ? source.origin->device_path : std::string{};
}
