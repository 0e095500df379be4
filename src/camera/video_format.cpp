/*
 * Turns a source's caps into the frame sizes and rates the format dialog offers. video_formats_of
 * walks the raw and JPEG structures and expands their fixed width and height lists. It merges each
 * size's rates through add_rates_of, which removes duplicate values through add_rate. It then
 * orders the rates fastest first and the sizes by area, and default_mode relies on that order by
 * taking the first size and its first rate.
 */
#include "camera/video_format.h"

#include <gst/gst.h>

#include <algorithm>
#include <charconv>

namespace {

// Compares a/b with c/d by cross-multiplying in long long, so large numerators cannot overflow an
// int. For example, 30/1 against 15/2 compares 60 with 15, so it counts as faster.
bool faster(frame_rate a, frame_rate b) {
    return static_cast<long long>(a.numerator) * b.denominator >
           static_cast<long long>(b.numerator) * a.denominator;
}

void add_rate(std::vector<frame_rate>& rates, frame_rate rate) {
    if (rate.numerator <= 0 || rate.denominator <= 0) return;
    // Two rates count as the same when neither is faster, so 60/2 and 30/1 are kept once.
    const bool known = std::any_of(rates.begin(), rates.end(), [&](frame_rate r) {
        return !faster(r, rate) && !faster(rate, r);
    });
    if (!known) rates.push_back(rate);
}

frame_rate fraction_of(const GValue* value) {
    return {gst_value_get_fraction_numerator(value), gst_value_get_fraction_denominator(value)};
}

void add_rates_of(std::vector<frame_rate>& rates, const GValue* value) {
    if (!value) {
        // A source that names no rate runs at its own; 30 stands for it.
        add_rate(rates, {30, 1});
    } else if (GST_VALUE_HOLDS_FRACTION(value)) {
        add_rate(rates, fraction_of(value));
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i)
            add_rates_of(rates, gst_value_list_get_value(value, i));
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        // A range from 5/1 to 30/1 gives 30, then 25, 20, 15, 10 and 5 from the usual list,
        // skipping 30 as already known. The low bound then adds nothing new.
        const frame_rate low = fraction_of(gst_value_get_fraction_range_min(value));
        const frame_rate high = fraction_of(gst_value_get_fraction_range_max(value));
        add_rate(rates, high);
        for (int usual : {60, 50, 30, 25, 20, 15, 10, 5}) {
            const frame_rate rate{usual, 1};
            if (!faster(rate, high) && !faster(low, rate)) add_rate(rates, rate);
        }
        add_rate(rates, low);
    }
}

// The fixed integers of a field that holds one or a list of them.
std::vector<int> integers_of(const GValue* value) {
    std::vector<int> result;
    if (!value) return result;
    // Integer ranges and any other value types give no values, which is how sizes given only as
    // ranges drop out.
    if (G_VALUE_HOLDS_INT(value)) {
        result.push_back(g_value_get_int(value));
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* item = gst_value_list_get_value(value, i);
            if (G_VALUE_HOLDS_INT(item)) result.push_back(g_value_get_int(item));
        }
    }
    return result;
}

}  // namespace

std::string frame_rate_text(frame_rate rate) {
    if (rate.denominator <= 0) return {};
    if (rate.numerator % rate.denominator == 0)
        return std::to_string(rate.numerator / rate.denominator);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text,
                                       static_cast<double>(rate.numerator) / rate.denominator,
                                       std::chars_format::fixed, 2);
    // The fixed two-decimal text has its trailing zeros trimmed, so 15/2 becomes "7.50" and then
    // "7.5".
    std::string result(text, written.ptr);
    while (result.back() == '0') result.pop_back();
    return result;
}

std::vector<video_format> video_formats_of(const GstCaps* caps) {
    std::vector<video_format> formats;
    if (!caps) return formats;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(structure, "video/x-raw") &&
            !gst_structure_has_name(structure, "image/jpeg"))
            continue;
        for (int width : integers_of(gst_structure_get_value(structure, "width"))) {
            for (int height : integers_of(gst_structure_get_value(structure, "height"))) {
                if (width <= 0 || height <= 0) continue;
                // A size offered by several structures, such as raw and JPEG at 640x480, shares
                // one entry and pools its rates.
                auto format = std::find_if(formats.begin(), formats.end(), [&](const auto& f) {
                    return f.width == width && f.height == height;
                });
                if (format == formats.end())
                    format = formats.insert(formats.end(), video_format{width, height, {}});
                add_rates_of(format->frame_rates, gst_structure_get_value(structure, "framerate"));
            }
        }
    }
    for (auto& format : formats)
        std::sort(format.frame_rates.begin(), format.frame_rates.end(), faster);
    // The sort is stable by area, so sizes of equal area keep the order in which the caps first
    // listed them. For example, 1280x720 (921,600 pixels) comes before 640x480.
    std::stable_sort(formats.begin(), formats.end(), [](const auto& a, const auto& b) {
        return static_cast<long long>(a.width) * a.height >
               static_cast<long long>(b.width) * b.height;
    });
    return formats;
}

video_mode default_mode(const std::vector<video_format>& formats) {
    // A largest size that has no usable rate also yields the zero mode.
    if (formats.empty() || formats.front().frame_rates.empty()) return {};
    const video_format& largest = formats.front();
    return {largest.width, largest.height, largest.frame_rates.front()};
}
