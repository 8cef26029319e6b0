// Time and peak memory of the quorlan program on each hostile input of the
// command-line tests, and on extracting the largest frame a GIF can hold
// (65535 x 65535, not interlaced, 3.2 MB of data). Each run is a child
// process; its peak resident memory comes from wait4, as /usr/bin/time -v
// reports it. Prints a markdown table: the case, the exit status, the first
// standard error (its lines joined by " / "), seconds and peak MB.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/support/HostileFiles.h"

namespace {

using quorlan::testing::Bytes;
using quorlan::testing::MakeConstantGif;
using quorlan::testing::MakeRawPng;

// Builds a set of damaged, oversized or misused inputs in a temporary folder, then runs the
// command-line program on them one case at a time and prints a table row for each. The input files
// are all written before the first run, and the folder is deleted after the last. Runs follow one
// another because they share the folder, including one file that receives the child's standard
// error and is overwritten each time.
struct Case {
    // Printed as the first column of the row.
    std::string what;
    // What follows the program's name on the command line; Run puts the program path in front.
    std::vector<std::string> arguments;
};

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// child can open it.
void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces a forked copy of this process with the program, waits for it, and builds the row from
// its exit status, resource usage and captured error text.
void Run(const Case& c, const std::string& folder) {
    const std::string errPath = folder + "/stderr.txt";
    std::vector<std::string> argv{QUORLAN_CLI_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> pointers;
    // The pointers refer to the strings inside argv, so argv must not grow or change from here
    // until execv.
    for (std::string& argument : argv) pointers.push_back(argument.data());
    // execv finds the end of the argument list by this null.
    pointers.push_back(nullptr);

    // Text still buffered at the fork would exist in both processes, and the child's freopen would
    // write its copy out, repeating rows.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen(errPath.c_str(), "w", stderr);
        execv(pointers[0], pointers.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream flushing inherited
        // from the parent, and 127 then appears in the status column.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // The usage is that of this one child; a total over all children would carry the largest
    // earlier peak into later rows.
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;

    std::string message;
    std::ifstream err(errPath);
    for (std::string line; std::getline(err, line);) message += (message.empty() ? "" : " / ") + line;
    const std::string prefix = folder + "/";
    // Strips the folder from each path in the message, so that folder/huge.png reads huge.png.
    // Each pass removes one occurrence, until none is left.
    for (size_t at = message.find(prefix); at != std::string::npos; at = message.find(prefix)) message.erase(at, prefix.size());
    // A child ended by a signal has no exit status and shows -1. Linux gives ru_maxrss in
    // kilobytes, so 51200 prints as 50.0.
    std::printf("| %s | %d | %s | %.2f | %.1f |\n", c.what.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                message.c_str(), taken.count(), static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string corpus = argc > 1 ? argv[1] : QUORLAN_CORPUS_DIR;
    const std::string d = (std::filesystem::temp_directory_path() / "quorlan-hostile-bench").string();
    // Clears whatever an interrupted run left behind, so each benchmark starts from an empty
    // folder.
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    const Bytes grey{0, 0, 0, 255, 255, 255};
    Write(d + "/huge.png", MakeRawPng({65535, 65535, 2, {}, {}, Bytes(64, 0), false}));
    Write(d + "/huge-palette.png", MakeRawPng({100000, 100000, 3, grey, {}, Bytes(64, 0), false}));
    Write(d + "/huge-rgb.png", MakeRawPng({100000, 100000, 2, {}, {}, Bytes(64, 0), false}));
    Write(d + "/wide.png", MakeRawPng({20000, 20000, 2, {}, {}, Bytes(64, 0), false}));
    // A row of 12000 RGB pixels takes 1 + 3 * 12000 = 36001 bytes with its filter byte, so the
    // data covers 100 of the 12000 declared rows.
    Write(d + "/short.png", MakeRawPng({12000, 12000, 2, {}, {}, Bytes(100 * 36001, 0), false}));
    // The palette has two entries, while the row, after its filter byte, holds the indices 0, 1, 5
    // and 7; the last two lie beyond it.
    Write(d + "/beyond.png", MakeRawPng({4, 1, 3, grey, {0}, {0, 0, 1, 5, 7}, true}));
    Write(d + "/f000.png", MakeRawPng({10, 10, 2, {}, {}, Bytes(10 * 31, 0), true}));
    Write(d + "/f001.png", MakeRawPng({10, 10, 2, {}, {}, Bytes(10 * 31, 0), true}));
    const Bytes muybridge = Read(corpus + "/wuffs/muybridge.gif");
    Write(d + "/cut-end.gif", Bytes(muybridge.begin(), muybridge.end() - 2));
    Write(d + "/cut-header.gif", Bytes(muybridge.begin(), muybridge.begin() + 20));
    Write(d + "/cut-extension.gif", Bytes(muybridge.begin(), muybridge.begin() + 789));
    Write(d + "/largest.gif", MakeConstantGif(65535, 65535));

    // The case with the forgotten name puts f000.png where the other create cases name their
    // output, so it stands after the case that reads f000.png as a frame.
    const std::vector<Case> cases{
        {"a PNG of 50 bytes declaring 65535 x 65535", {"create", d + "/out.gif", d + "/huge.png"}},
        {"a palette PNG declaring 100000 x 100000", {"create", d + "/out.gif", d + "/huge-palette.png"}},
        {"an RGB PNG declaring 100000 x 100000", {"create", d + "/out.gif", d + "/huge-rgb.png"}},
        {"a 20000 x 20000 second frame", {"create", d + "/out.gif", d + "/f000.png", d + "/wide.png"}},
        {"a short PNG declaring 12000 x 12000", {"create", d + "/out.gif", d + "/short.png"}},
        {"the output name forgotten", {"create", d + "/f000.png", d + "/f001.png"}},
        {"a GIF cut 2 bytes before its end: info", {"info", d + "/cut-end.gif"}},
        {"a GIF cut 2 bytes before its end: extract", {"extract", d + "/cut-end.gif", d + "/cut-frames", "-q"}},
        {"a GIF cut inside its header", {"info", d + "/cut-header.gif"}},
        {"a GIF cut inside an extension before the first image", {"info", d + "/cut-extension.gif"}},
        {"indices beyond the palette and a tRNS chunk", {"create", d + "/beyond.gif", d + "/beyond.png", "-q"}},
        {"extract of a 65535 x 65535 frame (3.2 MB)", {"extract", d + "/largest.gif", d + "/largest-frames", "-q"}},
    };
    std::printf("| input | status | standard error | s | peak MB |\n|---|---|---|---|---|\n");
    for (const Case& c : cases) Run(c, d);
    std::filesystem::remove_all(d);
    return 0;
}
