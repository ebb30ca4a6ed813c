// Another user on the same machine against the player's high-score saves: links, tables and
// folders of theirs in a shared sticky folder (mode 1777, as /tmp is), and a link swapped in a
// loop while the player saves. Two users of our own play the parts (zubvictim, zubattacker,
// made with useradd), each in a process of their own, with real saves where the game would
// find its place. Making users needs root; as anyone else these tests are skipped.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scores/score_table.h"
#include "shell/command_line.h"
#include "support/score_files.h"

namespace {

namespace fs = std::filesystem;

struct User {
  uid_t uid = 0;
  gid_t gid = 0;
};

User Look(const char* name) {
  const passwd* found = getpwnam(name);
  return found != nullptr ? User{found->pw_uid, found->pw_gid} : User{};
}

// The two users, made when missing. Test processes running side by side make them under a lock
// of their own: useradd's own lock does not keep them apart on every system, and two users
// made at once could get the same uid. Two users that are not two distinct ordinary users are
// made again.
bool EnsureUsers(User& victim, User& attacker) {
  const int lock = open("/tmp/zub-test-users.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    victim = Look("zubvictim");
    attacker = Look("zubattacker");
    if (victim.uid != 0 && attacker.uid != 0 && victim.uid != attacker.uid) break;
    for (const char* name : {"zubvictim", "zubattacker"}) {
      const std::string remove = std::string("userdel ") + name + " >/dev/null 2>&1";
      const std::string make =
          std::string("useradd --system --user-group --no-create-home --shell /usr/sbin/nologin ") + name +
          " >/dev/null 2>&1";
      if (std::system(remove.c_str()) < 0 || std::system(make.c_str()) < 0) break;
    }
  }
  close(lock);
  return victim.uid != 0 && attacker.uid != 0 && victim.uid != attacker.uid;
}

// Runs `steps` as `user` in a child process with the umask 022; its exit code (the steps'
// result), or -1 when it did not exit.
int RunAs(const User& user, const std::function<int()>& steps) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    umask(022);
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(100);
    _exit(steps());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a folder holds, every file with its bytes (links by their text), recursively.
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      contents[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      contents[name] = ReadFile(entry.path().string());
    } else {
      contents[name] = "(folder)";
    }
  }
  return contents;
}

// The player's game: the table found where the game finds it (--scores, the working directory,
// XDG_DATA_HOME, HOME), read at start-up, one row played into it and saved; what the save said
// goes to `said`. Exit code 0 saved, 1 refused, 2 the place was not the expected one.
struct Game {
  std::string scoresOption;  // empty: none
  std::string workingDirectory;
  std::string xdgDataHome;  // empty: unset
  std::string home;
  std::string said;  // a file for the save's stderr
};

int PlayAndSave(const Game& game) {
  if (chdir(game.workingDirectory.c_str()) != 0) return 3;
  if (game.xdgDataHome.empty()) {
    unsetenv("XDG_DATA_HOME");
  } else {
    setenv("XDG_DATA_HOME", game.xdgDataHome.c_str(), 1);
  }
  setenv("HOME", game.home.c_str(), 1);
  if (std::freopen(game.said.c_str(), "w", stderr) == nullptr) return 3;
  const ScorePlace place = FindScorePlace(game.scoresOption);
  if (place.passedOverOthersTable) std::fprintf(stderr, "passed over\n");
  InitScoreTable(HighScoreRows, place.file, place.folder);
  LoadScoreTable();
  // Whatever was read must be nobody's file but the player's own table, which holds only rows
  // these games saved.
  bool readSomething = false;
  for (int row = 1; row <= HighScoreRows; ++row) {
    if (GetScoreName(row) != "" && GetScoreName(row) != "VICTIM") readSomething = true;
  }
  InsertScore("VICTIM", 1234);
  const bool saved = SaveScoreTable();
  std::fflush(stderr);
  if (readSomething) return 4;
  return saved ? 0 : 1;
}

// The sandbox every case starts from: the player's home with files that must never change, a
// data folder of theirs, and a sticky world-writable folder S the attacker made in a shared one.
class ScoreAttack : public ::testing::Test {
 public:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "making a second user needs root";
    ASSERT_TRUE(EnsureUsers(victim, attacker)) << "useradd could not make zubvictim and zubattacker";
    char pattern[] = "/tmp/zub-attack-XXXXXX";
    root = mkdtemp(pattern);
    chmod(root.c_str(), 0755);
    MakeFolder("home", victim, 0755);
    MakeFolder("data", victim, 0755);
    MakeFolder("shared", User{0, 0}, 01777);
    MakeFolder("shared/S", attacker, 01777);
    MakeFolder("system", User{0, 0}, 0755);
    MakeFile("home/.bashrc", "alias ls='ls --color'\n", victim, 0644);
    MakeFile("home/secret", "the player's secret\n", victim, 0600);
    MakeFile("said", "", victim, 0644);  // where the player's game says what it says
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }
  std::string At(const std::string& name) const { return root + "/" + name; }
  void MakeFolder(const std::string& name, const User& owner, mode_t mode) const {
    fs::create_directory(At(name));
    ASSERT_EQ(chown(At(name).c_str(), owner.uid, owner.gid), 0);
    ASSERT_EQ(chmod(At(name).c_str(), mode), 0);
  }
  void MakeFile(const std::string& name, const std::string& bytes, const User& owner, mode_t mode) const {
    WriteFile(At(name), bytes);
    ASSERT_EQ(chown(At(name).c_str(), owner.uid, owner.gid), 0);
    ASSERT_EQ(chmod(At(name).c_str(), mode), 0);
  }
  void MakeLink(const std::string& name, const std::string& target, const User& owner) const {
    fs::create_symlink(target, At(name));
    ASSERT_EQ(lchown(At(name).c_str(), owner.uid, owner.gid), 0);
  }
  Game GameIn(const std::string& workingDirectory) const {
    Game game;
    game.workingDirectory = At(workingDirectory);
    game.xdgDataHome = At("data");
    game.home = At("home");
    game.said = At("said");
    return game;
  }
  std::string Said() const { return ReadFile(At("said")); }

  User victim;
  User attacker;
  std::string root;
};

// Each attack of the kind that once wrote the player's files. In every case the player's home
// is byte for byte as it was and nothing appeared in it.
struct AttackCase {
  const char* what;
  std::function<void(ScoreAttack&)> prepare;  // the attacker's steps (and root's, for a system link)
  std::function<Game(ScoreAttack&)> game;
  int result;           // PlayAndSave's: 0 saved, 1 refused
  const char* said;     // in the save's one line, or "" for no line at all
  const char* savedIn;  // where the table is when saved (relative to the sandbox), or ""
};

const std::vector<AttackCase>& AttackCases() {
  static const std::vector<AttackCase> cases = {
      {"a link to the player's file, found in the working directory",
       [](ScoreAttack& t) { t.MakeLink("shared/S/scores.dat", t.At("home/.bashrc"), t.attacker); },
       [](ScoreAttack& t) { return t.GameIn("shared/S"); }, 0, "passed over", "data/zub/scores.dat"},
      {"a link to the player's file, named by --scores",
       [](ScoreAttack& t) { t.MakeLink("shared/S/scores.dat", t.At("home/.bashrc"), t.attacker); },
       [](ScoreAttack& t) {
         Game game = t.GameIn("shared/S");
         game.scoresOption = t.At("shared/S/scores.dat");
         return game;
       },
       1, "is a symbolic link that belongs to another user", ""},
      {"a dangling link into the player's home",
       [](ScoreAttack& t) { t.MakeLink("shared/S/x", t.At("home/notes.txt"), t.attacker); },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.scoresOption = t.At("shared/S/x");
         return game;
       },
       1, "is a symbolic link that belongs to another user", ""},
      {"a table owned by the attacker",
       [](ScoreAttack& t) { t.MakeFile("shared/S/scores.dat", Row("ATTACKER", 999), t.attacker, 0666); },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.scoresOption = t.At("shared/S/scores.dat");
         return game;
       },
       1, "belongs to another user in a folder that others may write", ""},
      {"the attacker's folder under XDG_DATA_HOME",
       [](ScoreAttack& t) { t.MakeFolder("shared/S/zub", t.attacker, 0777); },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.xdgDataHome = t.At("shared/S");
         return game;
       },
       1, "zub/ belongs to another user", ""},
      {"the attacker's link to the player's home under XDG_DATA_HOME",
       [](ScoreAttack& t) { t.MakeLink("shared/S/zub", t.At("home"), t.attacker); },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.xdgDataHome = t.At("shared/S");
         return game;
       },
       1, "is a symbolic link that belongs to another user", ""},
      {"a link in the middle of a --scores path",
       [](ScoreAttack& t) { t.MakeLink("shared/S/dir", t.At("home"), t.attacker); },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.scoresOption = t.At("shared/S/dir/.bashrc");
         return game;
       },
       1, "on the way to", ""},
      {"the attacker's lock file, a link to the player's file",
       [](ScoreAttack& t) { t.MakeLink("shared/S/mine.dat.lock", t.At("home/.bashrc"), t.attacker); },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.scoresOption = t.At("shared/S/mine.dat");
         return game;
       },
       1, "is a symbolic link, so it is not used as the lock", ""},
      {"--scores into the shared folder, nothing of the attacker's there", [](ScoreAttack&) {},
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.scoresOption = t.At("shared/S/mine.dat");
         return game;
       },
       0, "", "shared/S/mine.dat"},
      {"root's link in the attacker's sticky folder",
       [](ScoreAttack& t) {
         t.MakeLink("shared/S/scores.dat", t.At("home/.bashrc"), User{0, 0});
       },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.scoresOption = t.At("shared/S/scores.dat");
         return game;
       },
       1, "is a symbolic link that belongs to another user", ""},
      {"root's link in a folder only root writes, as the system's own links are",
       [](ScoreAttack& t) {
         t.MakeLink("system/table", t.At("data/table.dat"), User{0, 0});
       },
       [](ScoreAttack& t) {
         Game game = t.GameIn("home");
         game.scoresOption = t.At("system/table");
         return game;
       },
       0, "", "data/table.dat"},
  };
  return cases;
}

class ScoreAttackCase : public ScoreAttack, public ::testing::WithParamInterface<int> {};

TEST_P(ScoreAttackCase, NeverWritesOrLeaksThePlayersFiles) {
  const AttackCase& c = AttackCases()[static_cast<std::size_t>(GetParam())];
  c.prepare(*this);
  const std::map<std::string, std::string> home = Contents(At("home"));
  const std::map<std::string, std::string> shared = Contents(At("shared"));
  const Game game = c.game(*this);
  EXPECT_EQ(RunAs(victim, [&] { return PlayAndSave(game); }), c.result) << Said();
  const std::string said = Said();
  if (std::string(c.said).empty()) {
    EXPECT_EQ(said, "");
  } else {
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  EXPECT_EQ(Contents(At("home")), home) << "the player's home changed";
  if (std::string(c.savedIn).empty()) {
    EXPECT_EQ(Contents(At("shared")), shared) << "a refused save left something in the shared folder";
  } else {
    EXPECT_EQ(ReadFile(At(c.savedIn)).substr(0, 12), Row("VICTIM", 1234));
    struct stat info {};
    ASSERT_EQ(stat(At(c.savedIn).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, victim.uid);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "0666 less the umask 022";
  }
}

INSTANTIATE_TEST_SUITE_P(Attacks, ScoreAttackCase, ::testing::Range(0, static_cast<int>(AttackCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name;
                           for (const char ch : std::string(AttackCases()[static_cast<std::size_t>(info.param)].what)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

// The attacker swaps a link in a loop while the player saves 50 times: in the attacker's sticky
// folder between their own world-readable file and the player's files, and, in a folder anyone
// may write (no sticky bit), the player's own table folder for a link into the player's home.
// The player's files never change, the attacker's file never gets a byte of the player's, and
// nothing appears in the player's home.
TEST_F(ScoreAttack, ALinkSwappedInALoopWhileThePlayerSavesNeverLeadsTheSaveAstray) {
  MakeFile("shared/S/bait", Row("ATTACKER", 1), attacker, 0666);
  MakeFolder("shared/W", attacker, 0777);
  MakeFolder("shared/W/mine", victim, 0700);
  const std::map<std::string, std::string> home = Contents(At("home"));
  const std::string bait = ReadFile(At("shared/S/bait"));
  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    if (setgroups(0, nullptr) != 0 || setgid(attacker.gid) != 0 || setuid(attacker.uid) != 0) _exit(100);
    const std::string targets[] = {At("shared/S/bait"), At("home/.bashrc"), At("home/secret")};
    for (unsigned long turn = 0;; ++turn) {
      // The table's name: a link to one target after another, each put in place atomically.
      const std::string next = At("shared/S/.next");
      unlink(next.c_str());
      if (symlink(targets[turn % 3].c_str(), next.c_str()) == 0)
        rename(next.c_str(), At("shared/S/scores.dat").c_str());
      // The player's folder moved aside and a link to their home put in its place, and back.
      if (turn % 2 == 0) {
        rename(At("shared/W/mine").c_str(), At("shared/W/aside").c_str());
        symlink(At("home").c_str(), At("shared/W/mine").c_str());
      } else {
        unlink(At("shared/W/mine").c_str());
        rename(At("shared/W/aside").c_str(), At("shared/W/mine").c_str());
      }
    }
  }
  int saved = 0;
  for (int save = 0; save < 50; ++save) {
    for (const char* table : {"shared/S/scores.dat", "shared/W/mine/scores.dat"}) {
      Game game = GameIn("home");
      game.scoresOption = At(table);
      const int result = RunAs(victim, [&] { return PlayAndSave(game); });
      EXPECT_TRUE(result == 0 || result == 1) << table << ": " << result << ", " << Said();
      if (result == 0) ++saved;
    }
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_EQ(Contents(At("home")), home) << "the player's home changed";
  EXPECT_EQ(ReadFile(At("shared/S/bait")), bait) << "the attacker's file got the player's bytes";
  std::printf("%d of 100 saves went through (into the player's own folder), the others were refused\n", saved);
}

}  // namespace
