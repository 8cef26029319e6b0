/*
 * Builds temporary names from the destination's file name, the process id and a six-character
 * ending, and parses such names to find leftovers. Building and parsing share Prefix and the
 * ending's length, so a change to the name's form must be made on both sides. Cleanup scans the
 * destination's folder and tries to remove an entry only when its id parses and no such process
 * exists.
 */
#include "cli/support/TemporaryName.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>

namespace quorlan::cli {
namespace {

constexpr size_t kEndingLength = 6;  // mkstemp's XXXXXX

std::string Prefix(const std::filesystem::path& destination) { return "." + destination.filename().string() + "."; }

// The process id in a name of the destination's temporaries, or 0.
pid_t OwnerOf(const std::string& name, const std::string& prefix) {
    // The 2 covers one digit and the dot before the ending: with the 7-character prefix ".a.gif."
    // a name needs at least 15 characters.
    if (name.size() < prefix.size() + 2 + kEndingLength || name.rfind(prefix, 0) != 0) return 0;
    const size_t dot = name.size() - kEndingLength - 1;
    if (name[dot] != '.') return 0;
    const std::string digits = name.substr(prefix.size(), dot - prefix.size());
    // At most nine digits, so the number stays within 32 bits and stol cannot overflow.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(digits));
}

}  // namespace

std::string TemporaryPattern(const std::string& destination) {
    const std::filesystem::path target(destination);
    return (target.parent_path() / (Prefix(target) + std::to_string(getpid()) + ".XXXXXX")).string();
}

std::string RandomTemporaryName(const std::string& destination) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    // sizeof counts the closing null: 63 - 2 = 61 is the index of the last character.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string name = TemporaryPattern(destination);
    for (size_t i = name.size() - kEndingLength; i < name.size(); ++i) name[i] = kLetters[pick(random)];
    return name;
}

void RemoveStaleTemporaries(const std::string& destination) {
    const std::filesystem::path target(destination);
    const std::string prefix = Prefix(target);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const pid_t owner = OwnerOf(entry.path().filename().string(), prefix);
        // Signal 0 only tests for existence. A live process of another user gives EPERM, not
        // ESRCH, so its file stays.
        if (owner > 0 && kill(owner, 0) == -1 && errno == ESRCH) std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace quorlan::cli
