/*
 * Places the shared configuration file in the program folder and writes entries to it, checking
 * every value first so that a value the file cannot hold is refused, naming its key, before the
 * file is touched.
 */
#include "platform/configuration_file.h"

#include "platform/program_folder.h"

std::filesystem::path configuration_file_path() { return program_file("tavrosin.ini"); }

bool write_configuration_entries(const std::filesystem::path& file,
                                 const std::vector<ini_entry>& entries, std::string* error) {
    const std::string name = file.filename().string();
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Only values are checked here; a bad section or key is refused inside write_ini_values and
    // reaches the operator as the cause other.
    for (const ini_entry& entry : entries) {
        const auto bad = unwritable_character(entry.value);
        if (!bad) continue;
        if (breaks_line(*bad))
            return fail(entry.key + "的内容含有换行符或空字符，无法存入" + name + "，请改掉它。");
        return fail(entry.key + "中的“" + *bad + "”这个字符无法存入" + name + "，请改掉它。");
    }
    file_failure failure;
    return write_ini_values(file, entries, &failure) || fail(file_failure_text(failure));
}
