#include "capture/photo/photo_filing.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLoggingCategory>
#include <filesystem>
#include <system_error>

#include "capture/photo/photo_path.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace {

Q_LOGGING_CATEGORY(photo_filing_log, "tavrosin.photo.filing")

constexpr int dots_per_metre_at_300_dpi = 11811;

}  // namespace

int jpeg_quality(int32_t compression_value) {
    // Steps far enough apart that each item of the list shows in the file's size; 50 still
    // keeps a face recognisable at the usual photo sizes.
    if (compression_value >= 8) return 95;
    if (compression_value >= 4) return 85;
    if (compression_value >= 2) return 70;
    return 50;
}

std::string encode_jpeg(const image_object& photo_image, int32_t compression_value) {
    if (photo_image.isNull()) return {};
    image_object photo = photo_image;  // the resolution is the file's, not the working photo's
    photo.setDotsPerMeterX(dots_per_metre_at_300_dpi);
    photo.setDotsPerMeterY(dots_per_metre_at_300_dpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpeg_quality(compression_value));
    if (!writer.write(photo)) {
        qCWarning(photo_filing_log) << "cannot encode the photo:" << writer.errorString();
        return {};
    }
    return bytes.toStdString();
}

store_result file_photo(const image_object& photo_image, const std::string& photo_folder,
                        const photo_record& record, bool overwrite, int32_t compression_value) {
    store_result result;
    result.path = photo_file_path(photo_folder, record.display1, record.display2, record.display3);
    create_photo_file_folder(photo_folder, record.display3);
    const std::filesystem::path path = std::filesystem::u8path(result.path);
    std::error_code error;
    if (!overwrite && std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        result.outcome = store_outcome::refused;
        return result;
    }
    if (photo_image.isNull()) {
        result.outcome = store_outcome::no_photo;
        return result;
    }
    const std::string jpeg = encode_jpeg(photo_image, compression_value);
    // Without overwrite the test above is made again in the step that puts the photo in place:
    // another store of the same record may have filed its photo in the meantime.
    file_write written = file_write::failed;
    if (jpeg.empty())  // encode_jpeg has logged why
        result.failure = {file_cause::other, path, "cannot encode the photo as JPEG"};
    else
        written = write_file_atomically(
            path, jpeg, overwrite ? existing_file::replace : existing_file::keep, &result.failure);
    if (written == file_write::exists) {
        result.outcome = store_outcome::refused;
        return result;
    }
    if (written == file_write::failed) {
        result.outcome = store_outcome::failed;
        return result;
    }
    result.outcome = store_outcome::saved;
    if (read_regular_file(path, result.filed_photo, filed_photo_size_limit) != file_status::read)
        qCWarning(photo_filing_log) << "cannot read back" << result.path.c_str();
    return result;
}
