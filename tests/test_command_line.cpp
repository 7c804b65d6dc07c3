// The command line: which argument lists play, print help or the version, or are
// refused with a one-line message and status 2; and replay files that are not
// replays, are cut short or have another version are refused, naming the file,
// before the kit starts (no window opens).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/command_line.h"
#include "main/frame_loop.h"
#include "main/replay.h"
#include "view/game_texts.h"
#include "support/test_support.h"

namespace {

// Holds the exit status of one runProgram call along with everything it wrote to stdout and
// stderr.
struct ProgramRun {
  int status;
  std::string out, err;
};

// Puts "kakera" in front as argv[0], then wraps runProgram in gtest's stdout and stderr capture.
// Capture starts before the call and is collected after it, so all output of the run is kept.
ProgramRun run(std::vector<const char*> args) {
  args.insert(args.begin(), "kakera");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ProgramRun r;
  r.status = runProgram(static_cast<int>(args.size()), args.data());
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

// Writes the text to a file under gtest's temporary folder and returns its full path. A name that
// contains a slash places the file in a subfolder of that folder.
std::string writeTemp(const char* name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

// rfind starting at position 0 can only match at the start, which makes this a prefix test. An
// empty prefix always matches.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

TEST(CommandLine, ArgumentListsGiveTheirAction) {
  struct Case {
    std::vector<const char*> args;
    CommandAction action;
    const char* record;
    const char* replay;
    const char* error;  // start of the message
    // Cases that do not name a language expect Japanese.
    Language language = LANG_JA;
  };
  const Case cases[] = {
      {{}, COMMAND_PLAY, "", "", ""},
      {{"--help"}, COMMAND_HELP, "", "", ""},
      {{"-h"}, COMMAND_HELP, "", "", ""},
      {{"--version"}, COMMAND_VERSION, "", "", ""},
      {{"--records"}, COMMAND_RECORDS, "", "", ""},
      {{"--records", "--help"}, COMMAND_HELP, "", "", ""},
      {{"--records", "--bogus"}, COMMAND_ERROR, "", "", "unknown option '--bogus'"},
      {{"--record", "a.replay"}, COMMAND_PLAY, "a.replay", "", ""},
      {{"--record=b.replay"}, COMMAND_PLAY, "b.replay", "", ""},
      {{"--replay", "c.replay"}, COMMAND_PLAY, "", "c.replay", ""},
      {{"--replay", "--help"}, COMMAND_PLAY, "", "--help", ""},  // a value, even one that looks like an option
      {{"--record", "x", "--help"}, COMMAND_HELP, "x", "", ""},
      {{"--help", "--bogus"}, COMMAND_ERROR, "", "", "unknown option '--bogus'"},
      {{"--bogus"}, COMMAND_ERROR, "", "", "unknown option '--bogus'"},
      {{"-x"}, COMMAND_ERROR, "", "", "unknown option '-x'"},
      {{"--recorder", "f"}, COMMAND_ERROR, "", "", "unknown option '--recorder'"},
      {{"game.replay"}, COMMAND_ERROR, "", "", "unexpected argument 'game.replay'"},
      {{"--record"}, COMMAND_ERROR, "", "", "option '--record' needs a FILE"},
      {{"--replay"}, COMMAND_ERROR, "", "", "option '--replay' needs a FILE"},
      {{"--replay="}, COMMAND_ERROR, "", "", "option '--replay' needs a FILE"},
      {{"--record", "a", "--replay", "b"}, COMMAND_ERROR, "a", "b", "--record and --replay cannot be used together"},
      {{"--lang", "en"}, COMMAND_PLAY, "", "", "", LANG_EN},
      {{"--lang=en", "--record", "r"}, COMMAND_PLAY, "r", "", "", LANG_EN},
      {{"--lang", "ja"}, COMMAND_PLAY, "", "", "", LANG_JA},
      {{"--lang", "en", "--lang", "ja"}, COMMAND_PLAY, "", "", "", LANG_JA},  // the last one counts
      {{"--replay", "c.replay", "--lang", "en"}, COMMAND_PLAY, "", "c.replay", "", LANG_EN},
      {{"--lang", "fr"}, COMMAND_ERROR, "", "", "option '--lang' takes ja or en, not 'fr'"},
      {{"--lang", "EN"}, COMMAND_PLAY, "", "", "", LANG_EN},
      {{"--lang=JA"}, COMMAND_PLAY, "", "", "", LANG_JA},
      {{"--lang"}, COMMAND_ERROR, "", "", "option '--lang' needs ja or en"},
      {{"--lang="}, COMMAND_ERROR, "", "", "option '--lang' needs ja or en"},
      {{"--language", "en"}, COMMAND_ERROR, "", "", "unknown option '--language'"},
  };
  for (const Case& c : cases) {
    // parseCommandLine is given argv with the program name first, as a real command line has.
    std::vector<const char*> argv = c.args;
    argv.insert(argv.begin(), "kakera");
    const CommandLine cl = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(cl.action, c.action);
    // An empty expected error matches any message, so the message text is checked only in cases
    // that name one.
    EXPECT_TRUE(startsWith(cl.error, c.error)) << cl.error;
    // For refused argument lists the paths and language are not compared, even where a case fills
    // them in.
    if (c.action == COMMAND_ERROR) continue;
    EXPECT_EQ(cl.recordPath, c.record);
    EXPECT_EQ(cl.replayPath, c.replay);
    EXPECT_EQ(cl.language, c.language);
  }
}

TEST(CommandLine, HelpVersionAndUsageErrorsPrintWithoutStartingTheGame) {
  struct Case {
    std::vector<const char*> args;
    int status;
    bool usageOnStdout, usageOnStderr;
    const char* firstErrLine;
  };
  const Case cases[] = {
      {{"--help"}, 0, true, false, ""},
      {{"--version"}, 0, false, false, ""},
      {{"--records"}, 0, false, false, ""},  // no records yet: a line saying where they will be
      {{"--nope"}, 2, false, true, "kakera: unknown option '--nope'\n"},
      {{"--record"}, 2, false, true, "kakera: option '--record' needs a FILE\n"},
      {{"x", "y"}, 2, false, true, "kakera: unexpected argument 'x'\n"},
      {{"--lang", "de"}, 2, false, true, "kakera: option '--lang' takes ja or en, not 'de'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // Each case starts from a fresh world, so the present count and appRunning show what this run
    // alone did.
    freshWorld();
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.find("Usage: kakera") != std::string::npos, c.usageOnStdout) << r.out;
    EXPECT_EQ(r.err.find("Usage: kakera") != std::string::npos, c.usageOnStderr) << r.err;
    EXPECT_TRUE(startsWith(r.err, c.firstErrLine)) << r.err;
    // Help, version, records and usage errors must all return before any frame is presented.
    EXPECT_EQ(hlPresentCount(), 0) << "no frame was shown";
    EXPECT_EQ(appRunning, 0);
  }
  // The version goes to stdout as exactly versionText plus a newline, and nothing goes to stderr.
  const ProgramRun v = run({"--version"});
  EXPECT_EQ(v.out, std::string(versionText()) + "\n");
  EXPECT_TRUE(startsWith(v.out, "kakera 1.")) << v.out;
  EXPECT_TRUE(v.err.empty());
  EXPECT_NE(run({"--help"}).out.find("--lang LANG"), std::string::npos) << "the help names --lang";
  EXPECT_NE(run({"--help"}).out.find("--records"), std::string::npos) << "the help names --records";
}

TEST(CommandLine, TheLanguageIsChosenBeforeTheWindowOpens) {
  // --lang, else the settings file's language, else the locale.
  struct Case {
    std::vector<const char*> args;
    const char* locale;     // LANG
    const char* settings;   // the settings file, nullptr for none
    Language language;
    const char* caption;
  } cases[] = {
      {{}, "C.UTF-8", nullptr, LANG_JA, "ソラノカケラ"},
      {{}, "en_US.UTF-8", nullptr, LANG_EN, "Kakera"},
      {{}, "ja_JP.UTF-8", nullptr, LANG_JA, "ソラノカケラ"},
      {{"--lang", "en"}, "C.UTF-8", nullptr, LANG_EN, "Kakera"},
      {{"--lang=ja"}, "en_US.UTF-8", nullptr, LANG_JA, "ソラノカケラ"},
      {{}, "en_US.UTF-8", "language = ja\n", LANG_JA, "ソラノカケラ"},
      {{}, "ja_JP.UTF-8", "language = en\n", LANG_EN, "Kakera"},
      {{}, "ja_JP.UTF-8", "language = system\n", LANG_JA, "ソラノカケラ"},
      {{"--lang", "ja"}, "C", "language = en\n", LANG_JA, "ソラノカケラ"},
  };
  const std::string home = testing::TempDir() + "command-line-home";
  // LC_ALL and LC_MESSAGES are unset so that LANG alone gives the locale in each case.
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " LANG=" + c.locale + " settings: " + (c.settings ? c.settings : "none"));
    // The scratch home and its kakera folder are recreated for each case, so no case sees a
    // settings file left by the one before it.
    std::system(("rm -rf '" + home + "' && mkdir -p '" + home + "/kakera'").c_str());
    // Because home is TempDir plus "command-line-home", this relative name lands at
    // home/kakera/settings.conf.
    if (c.settings) writeTemp("command-line-home/kakera/settings.conf", c.settings);
    setenv("LANG", c.locale, 1);
    freshWorld();  // which points the folders at scratch ones: this case's comes after
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    // The game quits at its first frame, so run returns with status OK once the language and
    // window caption have been set.
    hlSetPad(PAD_BUTTON_1 << 8);  // Esc: the game quits at its first frame
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, STATUS_OK) << r.err;
    EXPECT_EQ(textLanguage, c.language);
    EXPECT_EQ(hlWindowTitle(), c.caption);
  }
  // The environment and the scratch folder are restored so later tests see neither.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("LANG");
  std::system(("rm -rf '" + home + "'").c_str());
}

TEST(CommandLine, BadReplayFilesAreRefusedBeforeTheWindowOpens) {
  // good2 is a well-formed version 2 replay. Dropping its last four characters removes "end\n",
  // which gives the "cut short" case for the body.
  const std::string good2 = "kakera-replay 2\nseed 3\nstars 4\nroute B\nupdates 2\nreads\n10 1000 0 17 *2\nend\n";
  struct Case {
    const char* name;
    std::string text;
    const char* why;  // part of the message
  };
  const Case cases[] = {
      {"png.replay", "\x89PNG\r\n\x1a\n....", "not a Kakera replay"},
      {"empty.replay", "", "not a Kakera replay"},
      {"words.replay", "hello\n", "not a Kakera replay"},
      {"v3.replay", "kakera-replay 3\nseed 1\n", "version 3"},
      {"v1.replay", "kakera-replay 1\nseed 1\nroute B\nframes 1\nmasks\n0 1\nend\n", "version 1"},
      {"cut_in_body.replay", good2.substr(0, good2.size() - 4), "cut short"},
      {"cut_in_header.replay", "kakera-replay 2\nseed 3\n", "cut short"},
      {"count.replay", "kakera-replay 2\nseed 3\nstars 4\nroute B\nupdates 5\nreads\n10 1 *2\nend\n", "5 updates"},
      {"bad_read.replay", "kakera-replay 2\nseed 3\nstars 4\nroute B\nupdates 1\nreads\n10 x\nend\n", "bad line 7: \"10 x\""},
      {"bad_repeat.replay", "kakera-replay 2\nseed 3\nstars 4\nroute B\nupdates 1\nreads\n10 1 *0\nend\n",
       "bad line 7: \"10 1 *0\""},
      // A short line asking for more reads than any game makes: refused before the memory is taken.
      {"huge_repeat.replay",
       "kakera-replay 2\nseed 3\nstars 4\nroute B\nupdates 40000000\nreads\n10 1 1 1 1 1 1 1 1 1 1 *40000000\nend\n",
       "the count must be a whole number from 0 to 432000"},
      {"folder.replay", "", "it is a folder"},  // made a folder below
      {"unknown.replay", "kakera-replay 2\nseed 3\nspeed 9\n", "line 3 is not understood"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshWorld();
    std::string path = writeTemp(c.name, c.text);
    // For the folder case the written file is deleted and the path becomes the temporary folder
    // itself, so --replay is handed a directory.
    if (std::string(c.name) == "folder.replay") {
      std::remove(path.c_str());
      path = testing::TempDir();
    }
    const ProgramRun r = run({"--replay", path.c_str()});
    EXPECT_EQ(r.status, 2);
    // Every refusal starts with the program name and the file's path, then gives the reason.
    EXPECT_TRUE(startsWith(r.err, "kakera: " + path + ": ")) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_EQ(hlPresentCount(), 0);
    EXPECT_EQ(appRunning, 0) << "the game never started";
  }
  freshWorld();
  // A file that does not exist is refused as one that cannot be opened, still with status 2.
  const ProgramRun missing = run({"--replay", "/nonexistent/x.replay"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(startsWith(missing.err, "kakera: /nonexistent/x.replay: cannot open")) << missing.err;

  freshWorld();
  // A --record path inside a missing folder is refused as one that cannot be written, before the
  // game starts.
  const ProgramRun unwritable = run({"--record", "/nonexistent/dir/x.replay"});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_TRUE(startsWith(unwritable.err, "kakera: /nonexistent/dir/x.replay: cannot write")) << unwritable.err;
  EXPECT_EQ(appRunning, 0);
}
