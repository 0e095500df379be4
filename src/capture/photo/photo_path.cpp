/*
 * Forms a photo's folder and file path from record values, each made fit by safe_path_part, and
 * creates the folders the photo needs. A failure to create a folder only logs a warning and never
 * stops the caller. It shows later, when saving to that path fails.
 */
#include "capture/photo/photo_path.h"

#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace {

Q_LOGGING_CATEGORY(photo_path_log, "tavrosin.photo.path")

bool unfit_for_file_name(unsigned char character) {
    constexpr std::string_view unfit = "\\/:*?<>|\"";
    return character < 32 || unfit.find(static_cast<char>(character)) != std::string_view::npos;
}

bool is_reserved_device_name(std::string_view text) {
    // Only the whole text is matched: "con" and "LPT3" are reserved, but "CONSOLE" and "COM10" are
    // not.
    static const std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    std::string upper(text);
    for (char& character : upper)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    if (std::find(plain.begin(), plain.end(), upper) != plain.end()) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

void create_folder(const std::filesystem::path& folder) {
    std::error_code error;
    // symlink_status looks at a link itself, so a dangling link or a file at the path counts as
    // present and is left as it is.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) return;
    // create_directory returns false without an error when the folder already exists by then, so
    // only a real error is logged.
    if (!std::filesystem::create_directory(folder, error) && error)
        qCWarning(photo_path_log) << "cannot create" << folder.c_str() << error.message().c_str();
}

}  // namespace

std::string safe_path_part(std::string_view value) {
    std::string part(value);
    // Bytes of 0x80 and above belong to multi-byte UTF-8 characters and pass as they are.
    for (char& character : part)
        if (unfit_for_file_name(static_cast<unsigned char>(character))) character = '_';
    // A text of dots only, such as "." or "..", would name the folder itself or its parent. For
    // example, ".." becomes "__".
    if (!part.empty() && part.find_first_not_of('.') == std::string::npos)
        std::fill(part.begin(), part.end(), '_');
    // This check runs after the replacements, so "nul" becomes "nul_". "AUX?" becomes "AUX_"
    // through the character rule and is then no longer a device name.
    if (is_reserved_device_name(part)) part += '_';
    return part;
}

std::string photo_file_folder(const std::string& photo_folder, const std::string& display3) {
    return display3.empty() ? photo_folder : photo_folder + "/" + safe_path_part(display3);
}

std::string photo_file_path(const std::string& photo_folder, const std::string& display1,
                            const std::string& display2, const std::string& display3) {
    std::string path = photo_file_folder(photo_folder, display3);
    path.append("/").append(safe_path_part(display1));
    // Example: folder photo with values 12, A and B/C gives photo/B_C/12_A.jpg. With an empty
    // display2 it gives photo/B_C/12.jpg.
    if (!display2.empty()) path.append("_").append(safe_path_part(display2));
    return path.append(".jpg");
}

void create_record_sub_folder(const std::string& photo_folder, const std::string& display3) {
    if (!display3.empty())
        create_folder(std::filesystem::u8path(photo_file_folder(photo_folder, display3)));
}

void create_photo_file_folder(const std::string& photo_folder, const std::string& display3) {
    // The photo folder is created before the sub-folder, because create_directory makes only one
    // level at a time.
    create_folder(std::filesystem::u8path(photo_folder));
    create_record_sub_folder(photo_folder, display3);
}

std::string prepare_photo_folder(const std::filesystem::path& program_folder) {
    const std::filesystem::path folder = program_folder / "photo";
    create_folder(folder);
    return folder.string();
}
