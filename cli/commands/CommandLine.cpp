/*
 * Builds the parser, runs the one command that was named and maps the outcome to an exit status.
 * Each subcommand is registered with its options bound to a struct in AllOptions, which parsing
 * fills in; Run then hands that struct to the command's own function. The parser keeps references
 * to those structs, so they must stay in place until parsing is over. Values that fail a check are
 * refused while parsing, before a command runs, and failures after that travel as exceptions to
 * RunCommandLine.
 */
#include "cli/commands/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>

#include "cli/commands/CreateCommand.h"
#include "cli/commands/DemoCommand.h"
#include "cli/commands/ExtractCommand.h"
#include "cli/commands/InfoCommand.h"
#include "cli/commands/OptimiseCommand.h"
#include "cli/support/CliError.h"
#include "cli/support/Interrupt.h"

namespace quorlan::cli {
namespace {

// The app owns the subcommands; these pointers stay valid as long as it lives, and Run asks them
// which one was parsed.
struct Commands {
    CLI::App* info;
    CLI::App* extract;
    CLI::App* create;
    CLI::App* optimise;
    CLI::App* demo;
};

// Holds one struct per command, of which a run fills the one its command is bound to. The values
// they start with are the defaults that capture_default_str shows in --help.
struct AllOptions {
    InfoOptions info;
    ExtractOptions extract;
    CreateOptions create;
    OptimiseOptions optimise;
    DemoOptions demo;
};

void AddQuiet(CLI::App& command, bool& quiet) {
    command.add_flag("-q,--quiet", quiet, "Show no progress bar (none is shown unless stderr is a terminal)");
}

// The text in what goes into the middle of the help sentence, so it must read on after "Refuse",
// and a phrase with a clause of its own ends in a comma: "a frame, as read or as resized," runs on
// into "with more pixels than this".
void AddMaxPixels(CLI::App& command, int64_t& maxPixels, const std::string& what) {
    command.add_option("--max-pixels", maxPixels, "Refuse " + what + " with more pixels than this")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
}

CLI::App* AddInfo(CLI::App& app, InfoOptions& options) {
    CLI::App* info = app.add_subcommand("info", "Show a GIF's screen size, looping count and frames");
    info->add_option("FILE", options.gifPath, "The GIF file")->required();
    info->add_flag("--json", options.json, "Print the same as JSON");
    return info;
}

CLI::App* AddExtract(CLI::App& app, ExtractOptions& options) {
    CLI::App* extract = app.add_subcommand("extract", "Write frames as indexed PNG files frame-000.png, ...");
    // Positional arguments are filled in the order they are added, so FILE must come before DIR.
    extract->add_option("FILE", options.gifPath, "The GIF file")->required();
    extract->add_option("DIR", options.folder, "The folder for the PNG files (made if missing)")->required();
    extract->add_option("--frames", options.frames, "Frames to write, such as 0,3-5 (default: all)");
    CLI::Option* transparency = extract->add_flag(
        "--transparency", options.transparency,
        "Make each frame's transparent index transparent (a tRNS chunk). The library reports an index for "
        "every frame, also one the file does not mark transparent, so this is off by default");
    CLI::Option* composite = extract->add_flag(
        "--composite", options.composite,
        "Write the full screen as a viewer shows each frame, as RGBA PNGs: frames drawn at their positions "
        "with their transparency, and disposed of as browsers do (2 clears the frame's rectangle, 3 puts back "
        "what was under it)");
    // Giving both flags is a usage error: the one marks an index in an indexed PNG, the other
    // writes RGBA, which has no index to mark.
    transparency->excludes(composite);
    AddMaxPixels(*extract, options.maxPixels, "an interlaced frame, which is held whole,");
    extract->add_flag("--force", options.force, "Replace the frame files of an earlier run in DIR");
    AddQuiet(*extract, options.quiet);
    return extract;
}

// A finite number above 0.
CLI::Validator PositiveRate() {
    // A validator returns an empty string to accept and a message to refuse. The isfinite test is
    // needed because "inf" parses as a number and is above 0.
    return CLI::Validator(
        [](std::string& text) {
            double value = 0;
            const bool number = CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value > 0;
            return number ? std::string() : "'" + text + "' is not a positive number";
        },
        "POSITIVE");
}

// A finite number of seconds, above 0 when positive, 0 or more otherwise.
// Unnamed, so that --help shows SECONDS alone.
CLI::Validator Seconds(bool positive) {
    // The flag is captured by value because the validator runs after this function has returned.
    // It decides the case of 0: --start 0 is accepted, --duration 0 is refused.
    return CLI::Validator(
        [positive](std::string& text) {
            double value = 0;
            const bool number = CLI::detail::lexical_cast(text, value) && std::isfinite(value) &&
                                (positive ? value > 0 : value >= 0);
            return number ? std::string()
                          : "'" + text + "' is not a number of seconds" + (positive ? " above 0" : ", 0 or more");
        },
        "");
}

// A whole number of pixels that a GIF's side can hold.
CLI::Validator PixelSide() {
    return CLI::Validator(
        [](std::string& text) {
            // Wider than the range allows, so that 70000 is read as a number and then refused by
            // the comparison.
            int64_t value = 0;
            const bool side = CLI::detail::lexical_cast(text, value) && value >= 1 && value <= 65535;
            return side ? std::string() : "'" + text + "' is not a number of pixels from 1 to 65535";
        },
        "1-65535");
}

void AddResize(CLI::App& create, CreateOptions& options) {
    CLI::Option* width = create.add_option("--width", options.width,
                                           "Resize every frame so that the first is W pixels wide, and the others "
                                           "by the same factor; without --height, in proportion. A bicubic filter "
                                           "blends in linear light, and indexed frames become true colour")
                             ->type_name("W")
                             ->check(PixelSide());
    CLI::Option* height = create.add_option("--height", options.height,
                                            "Resize every frame so that the first is H pixels high, and the others "
                                            "by the same factor; without --width, in proportion")
                              ->type_name("H")
                              ->check(PixelSide());
    CLI::Option* resize = create.add_option("--resize", options.resize,
                                            "Resize every frame so that the first is W x H pixels, such as 640x480, "
                                            "and the others by the same factors")
                              ->type_name("WxH");
    // --resize sets both sides, so it excludes each of the others, while --width and --height may
    // be given together.
    resize->excludes(width);
    resize->excludes(height);
}

CLI::App* AddCreate(CLI::App& app, CreateOptions& options) {
    CLI::App* create = app.add_subcommand("create", "Build an animated GIF from PNG and JPEG frames, a GIF or a video");
    // OUT is added before FRAME, so the first word is the output: create out.gif a.png b.png takes
    // a.png and b.png as frames.
    create->add_option("OUT", options.output,
                       "The GIF file to write, ending in .gif; replaced only when all went well, and never "
                       "when it is one of the inputs. - writes it to standard output (not a terminal) once it "
                       "is finished")
        ->required();
    create->add_option("FRAME", options.frames,
                       "PNG or JPEG frames, in display order, or one GIF file, whose frames are taken as a viewer "
                       "shows them, with their delays; a folder gives its .png, .jpg and .jpeg files "
                       "in natural name order (frame2 before frame10), and - one frame from standard input. All "
                       "must share one image type: true colour (RGB, RGBA, greyscale, JPEG), or indexed of one "
                       "depth. The first sets the screen size; none may be wider. Or one video file that FFmpeg's "
                       "libraries read (MP4, WebM, MKV, AVI, MOV...), told by its content: its frames as true "
                       "colour, each shown until the next begins")
        ->required();
    // The value in delay does not tell whether it was typed or is the default, so the each
    // callback records that the option was there. Typing the default value still sets delayGiven,
    // which is what makes it count against the timing of a GIF or video.
    CLI::Option* delay = create->add_option("--delay", options.delay,
                                            "Delay of every frame in hundredths of a second (a GIF or video "
                                            "input keeps its own timing unless this or --delays is given)")
                             ->check(CLI::Range(0, 65535))
                             ->each([&options](const std::string&) { options.delayGiven = true; })
                             ->capture_default_str();
    // The delimiter splits one word into values and the range check is applied to each: 10,10,50
    // gives three delays, and 10,70000 is refused.
    CLI::Option* delays = create->add_option("--delays", options.delays, "One delay per frame, such as 10,10,50")
                              ->delimiter(',')
                              ->check(CLI::Range(0, 65535));
    delay->excludes(delays);
    CLI::Option* loop = create->add_option("--loop", options.loop, "Repetitions; 0 repeats forever")
                            ->check(CLI::Range(0, 65535))
                            ->capture_default_str();
    CLI::Option* noLoop = create->add_flag("--no-loop", options.noLoop, "Write no looping extension");
    // --loop 0 and --no-loop are different requests, endless repetition and no extension at all,
    // so they cannot be combined.
    loop->excludes(noLoop);
    create->add_option("--palette", options.palette,
                       "Palette of true-colour frames: optimised (one, from the colours of all frames, or of an "
                       "even sample of a long animation), fixed (216 colours) or FILE (a GIMP .gpl palette or an "
                       "indexed PNG, up to 256 colours)")
        ->capture_default_str();
    CLI::Option* global = create->add_flag(
        "--global-palette", options.globalPalette,
        "Put every frame on the one global palette (the default; indexed frames whose palette differs from "
        "the first frame's still get their own)");
    CLI::Option* local = create->add_flag("--local-palettes", options.localPalettes,
                                          "Give every true-colour frame its own optimised palette");
    // --global-palette names what is the default anyway; the exclusion turns a contradictory pair
    // into a usage error instead of letting one flag win silently.
    global->excludes(local);
    // The lower bound of 2 leaves room for one colour beside the transparent entry, and 256 is the
    // most a GIF colour table holds.
    create->add_option("--colours", options.colours,
                       "The most entries of the optimised palette, the transparent entry among them; the file "
                       "is written at 1 bit for 2, at 4 bits for up to 16, and at 8 bits above (default: 256)")
        ->type_name("N")
        ->check(CLI::Range(2, 256));
    // The names are matched exactly, so Ordered is refused. The default depends on the palette, so
    // the help text spells it out instead of showing one captured value.
    create->add_option("--dither", options.dither,
                       "Dithering of true-colour frames: none (the nearest colour; the default on an optimised "
                       "or given palette), ordered (the default on the fixed palette: a Bayer pattern mixing a "
                       "few palette colours, which leaves colours the palette holds as they are, does not band "
                       "and does not shimmer) or diffusion (error diffusion, only where a pixel changed from the "
                       "previous frame)")
        ->check(CLI::IsMember({"none", "ordered", "diffusion"}));
    create->add_option("--transparent", options.transparent,
                       "INDEX: the colour index shown transparent, kept out of a true-colour palette; #RRGGBB: "
                       "pixels of this colour become transparent. Pixels with alpha below one half, and indexed "
                       "pixels whose tRNS alpha is below one half, are transparent anyway");
    create->add_flag("--no-optimise", options.noOptimise,
                     "Write every frame whole, instead of only the rectangle that changed (with unchanged pixels "
                     "in it transparent when that is smaller)");
    create->add_option("--lossy", options.lossy,
                       "Lossy LZW coding, 0 (off, the default) to 200: a pixel may take a colour up to N/2 away "
                       "(in RGB) where that lets the coder continue a string it has seen, so noisy and dithered "
                       "frames code smaller. Transparent pixels stay transparent")
        ->type_name("N")
        ->check(CLI::Range(0, 200));
    create->add_option("--quality", options.quality,
                       "1 to 100: lower levels make smaller files, with fewer colours, lossy coding and still "
                       "areas held still (a pixel within a small distance of the last frame's colour keeps it); "
                       "--colours and --lossy, when given, win over the level's own")
        ->type_name("Q")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    // The two expected values are counted after the split at the comma, so 5,10 is accepted and 5
    // alone is refused.
    create->add_option("--position", options.position, "Position X,Y of every frame on the screen")
        ->delimiter(',')
        ->expected(2)
        ->check(CLI::Range(0, 65535));
    AddResize(*create, options);
    create->add_option("--fps", options.fps,
                       "Show at most N frames a second (N may be fractional, such as 12.5): frames are kept on "
                       "steps of 1/N s, a frame that begins before the next step is dropped, and its delay added "
                       "to the last one kept, so the animation lasts as long")
        ->type_name("N")
        ->check(PositiveRate());
    // The callback runs when the option is given, so without it start keeps its initial value. The
    // Seconds check comes first, so a refused number is not stored.
    create->add_option_function<double>(
              "--start", [&options](double seconds) { options.start = seconds; },
              "With a video: begin at its first frame at or after this time, in seconds (fractional, such as 2.5)")
        ->type_name("SECONDS")
        ->check(Seconds(false));
    create->add_option_function<double>(
              "--duration", [&options](double seconds) { options.duration = seconds; },
              "With a video: take the frames that begin within this many seconds of --start (or of its beginning)")
        ->type_name("SECONDS")
        ->check(Seconds(true));
    AddMaxPixels(*create, options.maxPixels, "a frame, as read or as resized,");
    create->add_flag("--force", options.force, "Replace OUT even when it exists and is not a GIF");
    AddQuiet(*create, options.quiet);
    return create;
}

CLI::App* AddOptimise(CLI::App& app, OptimiseOptions& options) {
    CLI::App* optimise = app.add_subcommand("optimise",
                                            "Write a GIF again, smaller, showing exactly what it shows: every pixel "
                                            "of every frame, for as long");
    optimise->add_option("IN", options.input, "The GIF file to read")->required();
    optimise->add_option("OUT", options.output,
                         "The GIF file to write, ending in .gif; replaced only when all went well, and never when it "
                         "is IN (however named) without --in-place. - writes it to standard output (not a terminal)")
        ->required();
    // This records the permission and no more; IN and OUT are not compared while parsing.
    optimise->add_flag("--in-place", options.inPlace,
                       "Allow OUT to be IN, which is replaced once the new GIF is finished");
    optimise->add_option("--lossy", options.lossy,
                         "Lossy LZW coding, 0 (off, the default) to 200: a pixel may take a colour up to N/2 away "
                         "(in RGB) where that lets the coder continue a string it has seen. Transparent pixels "
                         "stay transparent")
        ->type_name("N")
        ->check(CLI::Range(0, 200));
    optimise->add_option("--colours", options.colours,
                         "Reduce the frames as shown to one optimised palette of at most N entries, the "
                         "transparent one among them, each pixel its nearest (default: every colour kept exactly)")
        ->type_name("N")
        ->check(CLI::Range(2, 256));
    AddMaxPixels(*optimise, options.maxPixels, "a screen or frame, which is held whole,");
    optimise->add_flag("--force", options.force, "Replace OUT even when it exists and is not a GIF");
    AddQuiet(*optimise, options.quiet);
    return optimise;
}

CLI::App* AddDemo(CLI::App& app, DemoOptions& options) {
    CLI::App* demo = app.add_subcommand(
        "demo", "Draw an animation, write it as demo.gif, read it back, extract its frames and show its info");
    // Not required, unlike the folder of extract: without DIR the folder that DemoOptions starts
    // with is used, and --help shows it.
    demo->add_option("DIR", options.folder, "The folder to write into")->capture_default_str();
    AddQuiet(*demo, options.quiet);
    return demo;
}

// Points to the help of the command that was reached before parsing failed: create --fps 0 gives
// "see quorlan create --help". With no command reached it names the general help.
std::string HelpHint(const CLI::App& app) {
    const auto parsed = app.get_subcommands();
    return parsed.empty() ? "see quorlan --help" : "see quorlan " + parsed.front()->get_name() + " --help";
}

// The argc test guards argv[1]: with no arguments at all CLI11's own message is used, while a
// mistyped exract a.gif yields "'exract' is not a command or option".
std::string UsageProblem(const CLI::App& app, const CLI::ParseError& error, int argc, const char* const* argv) {
    // A first word that names no command reaches CLI11 as a missing command.
    if (app.get_subcommands().empty() && argc > 1) {
        return std::string("'") + argv[1] + "' is not a command or option (see quorlan --help)";
    }
    return error.what() + std::string(" (") + HelpHint(app) + ")";
}

void Run(const Commands& commands, const AllOptions& options) {
    // info returns before the interrupt handler is installed, so it runs without it; the commands
    // below run with the handler in place.
    if (commands.info->parsed()) return RunInfo(options.info, std::cout);
    InstallInterruptHandler();
    if (commands.extract->parsed()) return RunExtract(options.extract, std::cout);
    if (commands.create->parsed()) return RunCreate(options.create, std::cout);
    if (commands.optimise->parsed()) return RunOptimise(options.optimise, std::cout);
    if (commands.demo->parsed()) return RunDemo(options.demo, std::cout);
}

}  // namespace

// Parsing and running have separate try blocks, so a wrong command line gives kExitUsage with a
// pointer to --help, and a failure while running gives just its message.
int RunCommandLine(int argc, const char* const* argv) {
    CLI::App app("Reads and writes animated GIF files with the Quorlan library.", "quorlan");
    app.set_version_flag("--version", std::string("quorlan ") + QUORLAN_VERSION +
                                          "\nCopyright (C) 2026 the Quorlan developers\n"
                                          "This is free software under the MIT licence; there is NO warranty, not\n"
                                          "even for merchantability or fitness for a particular purpose.");
    // Exactly one command must be given, which Run relies on: with none parsed it would return
    // without doing anything, and the exit status would be success.
    app.require_subcommand(1);
    AllOptions options;
    // The calls must follow the order of the fields: all are CLI::App*, so a swapped pair would
    // still compile and run the wrong command. Braces evaluate from left to right, so this is also
    // the order in which --help lists the commands.
    const Commands commands{AddInfo(app, options.info), AddExtract(app, options.extract),
                            AddCreate(app, options.create), AddOptimise(app, options.optimise),
                            AddDemo(app, options.demo)};
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help and --version end parsing by throwing a Success. It derives from ParseError, so
        // it has to be caught first; exit prints the text and returns 0.
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        std::cerr << "quorlan: " << UsageProblem(app, error, argc, argv) << "\n";
        return kExitUsage;
    }
    try {
        // An interrupt has a status of its own, a CliError brings one along, and another standard
        // exception becomes kExitFailure. A run that throws nothing reaches kExitSuccess.
        Run(commands, options);
        return kExitSuccess;
    } catch (const Interrupted&) {
        std::cerr << "quorlan: interrupted\n";
        return InterruptedStatus();
    } catch (const CliError& error) {
        std::cerr << "quorlan: " << error.what() << "\n";
        return error.Status();
    } catch (const std::exception& error) {
        std::cerr << "quorlan: " << error.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace quorlan::cli
