// SPDX-License-Identifier: GPL-2.0-or-later
#include <QCheckBox>
#include <QComboBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/AppLocations.h"
#include "platform/FileSystemCalls.h"
#include "platform/ShellCalls.h"
#include "tests/support/MediaFixture.h"
#include "tests/ui/JobDriver.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/mainwindow/MainWindowControls.h"
#include "ui/mainwindow/OutputPanel.h"

namespace {

QStringList Entries(const QComboBox& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i) {
        entries.push_back(list.itemText(i));
    }
    return entries;
}

}  // namespace

class OutputPanelTest : public MainWindowFixture {};

TEST_F(OutputPanelTest, ListsHoldTheirEntriesAndFirstStartSelectsTheFirst)
{
    // The settings hold only a language section, so no list has a stored position and the window
    // behaves as on a first start.
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    struct Expected {
        MainControl id;
        int count;
        QString first;
        QString last;
    };
    // Each row gives a list's entry count, first entry and last entry; the size list has 14
    // entries, so 13 is its last valid index, which the tests for size=13 and size=14 below rely
    // on.
    const Expected lists[] = {
        {MainControl::FormatList, 1, "MP4 - (H264 AAC) AVC(*.mp4)", "MP4 - (H264 AAC) AVC(*.mp4)"},
        {MainControl::QualityList, 20, "Same as source", "100000 kbps"},
        {MainControl::SizeList, 14, "Same as source", "1080*1920"},
        {MainControl::FrameRateList, 12, "Same as source", "60.0 fps"},
        {MainControl::AudioQualityList, 8, "Same as source", "320 kbps"},
        {MainControl::SampleRateList, 5, "Same as source", "32000 Hz"},
    };
    for (const Expected& e : lists) {
        const QStringList entries = Entries(*window.control<QComboBox>(e.id));
        // ASSERT rather than EXPECT, because front() and back() below need a non-empty list; the
        // id is streamed as an int to name the failing list.
        ASSERT_EQ(entries.size(), e.count) << static_cast<int>(e.id);
        EXPECT_EQ(entries.front(), e.first) << static_cast<int>(e.id);
        EXPECT_EQ(entries.back(), e.last) << static_cast<int>(e.id);
        EXPECT_EQ(window.control<QComboBox>(e.id)->currentIndex(), 0) << static_cast<int>(e.id);
    }
    // The full order matters: after "Same as source" the rates are not sorted (44100, 48000,
    // 22050, 32000), and the index-based tests below depend on these positions.
    EXPECT_EQ(Entries(*window.control<QComboBox>(MainControl::SampleRateList)),
              (QStringList{"Same as source", "44100 Hz", "48000 Hz", "22050 Hz", "32000 Hz"}));
    // A first start keeps the source's sound, as its picture.
    const PanelTexts texts = window.Panel().ChoiceTexts();
    EXPECT_TRUE(texts.audioQualityIsSource);
    EXPECT_TRUE(texts.sampleRateIsSource);
    // The texts of a first start must parse. Zero rates go with the two "is source" flags above,
    // and stream copying is on by default.
    const std::optional<JobSettings> settings = ParsePanelTexts(texts);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->audioBitRate, 0);
    EXPECT_EQ(settings->sampleRate, 0);
    EXPECT_TRUE(settings->copyFitting);
    // No folder kept yet: the user's videos folder is offered.
    EXPECT_EQ(window.Panel().OutputFolderText(), QString::fromStdString(UserVideosFolder()));
}

namespace {

// Sets an environment variable for the scope's life.
class ScopedEnvironment {
public:
    // Copies any earlier value before setenv replaces it (its third argument 1 forces
    // overwriting), so the destructor can put it back.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        // The pointer from getenv may not survive the following setenv, so the value is copied
        // into before_ at once.
        const char* before = std::getenv(name);
        if (before != nullptr) {
            before_ = before;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // Restores the earlier value, or removes the variable if it was unset, so later tests see the
    // environment they started with.
    ~ScopedEnvironment()
    {
        if (before_) {
            ::setenv(name_, before_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copies are forbidden: two objects for one variable would each restore it on destruction.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Holds the caller's pointer, not a copy, so the name must outlive the object; the string
    // literals passed here do.
    const char* name_;
    // An empty optional means the variable was unset, which differs from a variable set to an
    // empty string.
    std::optional<std::string> before_;
};

}  // namespace

// A first start offers the videos folder of user-dirs.dirs (else
// ~/Videos); the first job makes it and is remembered there. An emptied
// field asks for a folder.
TEST_F(OutputPanelTest, FirstStartOffersTheVideosFolderAndTheFirstJobMakesIt)
{
    namespace fs = std::filesystem;
    // HOME points into the test's temporary folder, so both the default videos folder and
    // user-dirs.dirs belong to the test.
    const std::string home = folder_.path() + "/home";
    fs::create_directories(home + "/.config");
    const ScopedEnvironment homeVariable("HOME", home);
    // Both guards live until the test ends and are destroyed in reverse order, restoring
    // XDG_CONFIG_HOME first, then HOME.
    const ScopedEnvironment configVariable("XDG_CONFIG_HOME", home + "/.config");
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    // With no user-dirs.dirs file the offered folder is $HOME/Videos.
    EXPECT_EQ(OpenWindow().Panel().OutputFolderText(), QString::fromStdString(home + "/Videos"));

    // The temporary ofstream is closed at the end of this statement, so the file is complete
    // before the next window reads it; "$HOME" is expanded against the HOME set above, giving home
    // + "/Filme".
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n";
    MainWindow& window = OpenWindow();
    EXPECT_EQ(window.Panel().OutputFolderText(), QString::fromStdString(home + "/Filme"));
    FixtureSpec spec;
    spec.name = "clip.mp4";
    window.OnDropFiles({QString::fromStdString(MakeFixture(folder_.path(), spec))});
    window.Adder().WaitUntilDone();
    // The folder must not exist yet, so only the conversion can have made it.
    ASSERT_FALSE(fs::exists(home + "/Filme"));
    const ConvertRun run = RunConvert(window, {}, 60000);
    EXPECT_TRUE(run.dialogShown);
    // The run must show its dialog with no message box, create the missing folder, write clip.mp4
    // into it and store that folder as the PATH name.
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(fs::exists(home + "/Filme/clip.mp4"));
    EXPECT_NE(SettingsFileText().find("name=" + home + "/Filme"), std::string::npos) << SettingsFileText();

    // Checks the file again so the second run has something to convert and only the empty folder
    // field can stop it.
    window.Files().SetChecked(0, true);
    // Emptying the edit text is the only change, so exactly one message, asking to browse, is
    // expected.
    window.control<QComboBox>(MainControl::OutputFolder)->setEditText(QString());
    RunConvert(window, {}, 10000);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Please choose an output folder first (Browse).");
}

TEST_F(OutputPanelTest, RestoresPositionsAndFolderFromSettings)
{
    // format=3 is past the single-entry format list and samplerate=-1 names no entry, so both
    // lists end with index -1 and empty text. size, framerate and quality each name their list's
    // last entry. audioquality=6 lands on index 7 because the old key counts without "Same as
    // source".
    WriteSettings("[PATH]\nname=/data/out\n[JOIN]\nformat=3\nsize=13\nframerate=11\nquality=19\n"
                  "samplerate=-1\naudioquality=6\n");
    MainWindow& window = OpenWindow();
    struct Position {
        MainControl id;
        int index;
        QString text;
    };
    const Position positions[] = {
        {MainControl::FormatList, -1, ""},
        {MainControl::SizeList, 13, "1080*1920"},
        {MainControl::FrameRateList, 11, "60.0 fps"},
        {MainControl::QualityList, 19, "100000 kbps"},
        {MainControl::SampleRateList, -1, ""},
        {MainControl::AudioQualityList, 7, "320 kbps"},
    };
    for (const Position& p : positions) {
        // Checking both index and text catches a list that is shifted by one.
        EXPECT_EQ(window.control<QComboBox>(p.id)->currentIndex(), p.index) << static_cast<int>(p.id);
        EXPECT_EQ(window.control<QComboBox>(p.id)->currentText(), p.text) << static_cast<int>(p.id);
    }
    EXPECT_EQ(window.Panel().OutputFolderText(), "/data/out");
}

// The check box that keeps the source's file date: on without a setting,
// only "1" counts as on, it reaches the job's choices and the window's close
// writes it.
TEST_F(OutputPanelTest, KeepDateBoxFollowsItsSettingAndReachesTheJob)
{
    struct Case {
        const char* settings;
        bool checked;
    };
    // A missing key means on, only "1" means on, and "yes" counts as off.
    const Case cases[] = {
        {"", true},
        {"[OUTPUT]\nkeepdate=1\n", true},
        {"[OUTPUT]\nkeepdate=0\n", false},
        {"[OUTPUT]\nkeepdate=yes\n", false},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string("[LANGUAGE]\nfile=english.ini\n") + c.settings);
        MainWindow& window = OpenWindow();
        auto& box = *window.control<QCheckBox>(MainControl::KeepDate);
        EXPECT_EQ(box.isChecked(), c.checked) << c.settings;
        EXPECT_EQ(box.text(), "Keep the original file date");
        EXPECT_EQ(window.Panel().ChoiceTexts().keepSourceDate, c.checked) << c.settings;
        // Flipping the box must show at once in ChoiceTexts, which reads the box's current state.
        box.setChecked(!c.checked);
        EXPECT_EQ(window.Panel().ChoiceTexts().keepSourceDate, !c.checked) << c.settings;
        window.close();
        // A case that started checked was flipped off, so the close must write keepdate=0, and the
        // other way round.
        const std::string written = c.checked ? "keepdate=0" : "keepdate=1";
        EXPECT_NE(SettingsFileText().find(written), std::string::npos) << c.settings;
    }
}

// A settings file written before "Same as source" headed the audio lists
// keeps naming the same rates; the window's close writes the positions
// under the keys that count that entry, which then win over the old ones.
TEST_F(OutputPanelTest, AudioListsKeepTheRatesOfAnOlderSettingsFile)
{
    struct Case {
        const char* join;
        QString audioQuality;
        QString sampleRate;
    };
    // The old keys count positions without "Same as source", so old index n becomes n+1:
    // audioquality=6 gives index 7, "320 kbps", and samplerate=1 gives index 2, "48000 Hz".
    // audioquality=7 would be index 8, past the 8-entry list, so nothing is selected. In the last
    // case the newer keys, audiobitrate=0 and audiosamplerate=4, win: "Same as source" and "32000
    // Hz".
    const Case cases[] = {
        {"", "Same as source", "Same as source"},
        {"audioquality=0\nsamplerate=0\n", "64 kbps", "44100 Hz"},
        {"audioquality=2\nsamplerate=1\n", "128 kbps", "48000 Hz"},
        {"audioquality=6\nsamplerate=3\n", "320 kbps", "32000 Hz"},
        {"audioquality=7\nsamplerate=-1\n", "", ""},
        {"audioquality=2\naudiobitrate=0\nsamplerate=1\naudiosamplerate=4\n", "Same as source", "32000 Hz"},
    };
    for (const Case& c : cases) {
        // Labels every failure in this iteration with the case's JOIN lines.
        SCOPED_TRACE(c.join);
        WriteSettings(std::string("[LANGUAGE]\nfile=english.ini\n[JOIN]\n") + c.join);
        MainWindow& window = OpenWindow();
        auto& audio = *window.control<QComboBox>(MainControl::AudioQualityList);
        auto& rate = *window.control<QComboBox>(MainControl::SampleRateList);
        EXPECT_EQ(audio.currentText(), c.audioQuality);
        EXPECT_EQ(rate.currentText(), c.sampleRate);
        // The indices are read before the close; the keys that count "Same as source" must then
        // hold them, including -1 for the case with no selection.
        const int audioIndex = audio.currentIndex();
        const int rateIndex = rate.currentIndex();
        window.close();
        const std::string written = SettingsFileText();
        EXPECT_NE(written.find("audiobitrate=" + std::to_string(audioIndex)), std::string::npos) << written;
        EXPECT_NE(written.find("audiosamplerate=" + std::to_string(rateIndex)), std::string::npos) << written;
        // Read again, the file names the same rates.
        MainWindow& again = OpenWindow();
        EXPECT_EQ(again.control<QComboBox>(MainControl::AudioQualityList)->currentText(), c.audioQuality);
        EXPECT_EQ(again.control<QComboBox>(MainControl::SampleRateList)->currentText(), c.sampleRate);
    }
}

// The check box that copies streams that already fit: on without a
// setting, only "1" counts as on, it reaches the job's choices and the
// window's close writes it.
TEST_F(OutputPanelTest, CopyFitBoxFollowsItsSettingAndReachesTheJob)
{
    struct Case {
        const char* settings;
        bool checked;
    };
    // A missing key means on, only "1" means on, and "no" counts as off.
    const Case cases[] = {
        {"", true},
        {"[OUTPUT]\ncopyfit=1\n", true},
        {"[OUTPUT]\ncopyfit=0\n", false},
        {"[OUTPUT]\ncopyfit=no\n", false},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string("[LANGUAGE]\nfile=english.ini\n") + c.settings);
        MainWindow& window = OpenWindow();
        auto& box = *window.control<QCheckBox>(MainControl::CopyFit);
        EXPECT_EQ(box.isChecked(), c.checked) << c.settings;
        EXPECT_EQ(box.text(), "Copy streams that already fit");
        // Only the start of the tooltip is compared.
        EXPECT_TRUE(box.toolTip().startsWith("Video and sound already in the output's form")) << c.settings;
        EXPECT_EQ(window.Panel().ChoiceTexts().copyFitting, c.checked) << c.settings;
        // Dereferenced without a check: these panel texts are expected to parse in every case.
        EXPECT_EQ(ParsePanelTexts(window.Panel().ChoiceTexts())->copyFitting, c.checked) << c.settings;
        box.setChecked(!c.checked);
        EXPECT_EQ(window.Panel().ChoiceTexts().copyFitting, !c.checked) << c.settings;
        window.close();
        // A case that started checked was flipped off, so the close must write copyfit=0, and the
        // other way round.
        const std::string written = c.checked ? "copyfit=0" : "copyfit=1";
        EXPECT_NE(SettingsFileText().find(written), std::string::npos) << c.settings;
    }
}

// Each change of a choice is written at once: a program that is killed (or
// crashes) before its window closes starts again with the choices.
TEST_F(OutputPanelTest, ChoicesAreSavedWhenTheyChangeSoAKillLosesNone)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    window.control<QComboBox>(MainControl::QualityList)->setCurrentIndex(3);
    window.control<QComboBox>(MainControl::SizeList)->setCurrentIndex(7);
    window.control<QComboBox>(MainControl::SampleRateList)->setCurrentIndex(1);
    window.control<QCheckBox>(MainControl::KeepDate)->setChecked(false);
    window.control<QCheckBox>(MainControl::CopyFit)->setChecked(false);
    const std::string written = SettingsFileText();
    // The lines must already be in the file before any close. The sample-rate index 1 appears
    // under the newer key audiosamplerate.
    for (const char* line : {"quality=3", "size=7", "audiosamplerate=1", "keepdate=0", "copyfit=0"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    }
    // No close: the window goes as a killed program's would.
    MainWindow& again = OpenWindow();
    // This window reads only what the first window wrote while its choices changed.
    EXPECT_EQ(again.control<QComboBox>(MainControl::QualityList)->currentIndex(), 3);
    EXPECT_EQ(again.control<QComboBox>(MainControl::SizeList)->currentIndex(), 7);
    EXPECT_EQ(again.control<QComboBox>(MainControl::SampleRateList)->currentIndex(), 1);
    EXPECT_FALSE(again.control<QCheckBox>(MainControl::KeepDate)->isChecked());
    EXPECT_FALSE(again.control<QCheckBox>(MainControl::CopyFit)->isChecked());
}

TEST_F(OutputPanelTest, SizeOutOfRangeLeavesNoSelectionAndIsSavedAsMinusOne)
{
    // 14 is one past the last index of the 14-entry size list.
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[JOIN]\nsize=14\n");
    MainWindow& window = OpenWindow();
    EXPECT_EQ(window.control<QComboBox>(MainControl::SizeList)->currentIndex(), -1);
    // With no size selected, FrameSizeChoice gives no value and reports exactly one message.
    EXPECT_FALSE(window.Panel().FrameSizeChoice());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "The conversion cannot start: no frame size is chosen.");
    window.close();
    // The state with no selection is saved as -1, not as the out-of-range 14.
    EXPECT_NE(SettingsFileText().find("size=-1"), std::string::npos);
}

TEST_F(OutputPanelTest, FrameSizeChoiceOfSameAsSourceAndOfASize)
{
    MainWindow& window = OpenWindow();
    // Index 0, "Same as source", comes back as a width of 0; index 6 is 1280 by 720.
    const auto same = window.Panel().FrameSizeChoice();
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width, 0);
    window.control<QComboBox>(MainControl::SizeList)->setCurrentIndex(6);
    const auto size = window.Panel().FrameSizeChoice();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1280);
    EXPECT_EQ(size->height, 720);
    // A valid choice reports no message.
    EXPECT_TRUE(messages_.empty());
}

TEST_F(OutputPanelTest, BrowseAcceptsAWritableFolderAndLeavesAForeignProbeFileAlone)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    const std::string target = folder_.file("out");
    std::filesystem::create_directory(target);
    // A file the panel did not create sits in the target; the folder check must leave its content
    // intact and leave no file of its own behind.
    const std::string foreign = target + "/jlewhqlhqwenqfwk.mp4";
    std::ofstream(foreign) << "user data";
    pickedFolder_ = QString::fromStdString(target);

    // Picks the same folder twice through the picker.
    ClickButton(MainControl::Browse);
    ClickButton(MainControl::Browse);
    EXPECT_EQ(pickerTitles_, (QStringList{"Choose the output folder", "Choose the output folder"}));
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(window.Panel().OutputFolderText(), pickedFolder_);
    auto* field = window.control<QComboBox>(MainControl::OutputFolder);
    EXPECT_EQ(field->count(), 2);
    EXPECT_NE(SettingsFileText().find("name=" + target), std::string::npos);
    std::ifstream kept(foreign);
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "user data");
    // Only the pre-existing file remains, so whatever the write check created was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), {}), 1);
}

TEST_F(OutputPanelTest, BrowseRefusesMissingAndUnwritableFolders)
{
    struct Case {
        const char* name;
        QString folder;
        bool failCreate;
        QStringList messages;
    };
    const QString noWrite = QStringLiteral("This folder cannot be written to. Please choose another one.");
    // A missing folder gives two messages in this order: first that it does not exist, then that
    // it cannot be written to. /proc refuses new files. failCreate swaps in a createExclusive that
    // always fails, so even a writable folder is refused.
    const Case cases[] = {
        {"missing",
         QString::fromStdString(folder_.file("nowhere")),
         false,
         {"This folder does not exist. Please choose another one.", noWrite}},
        {"read-only place", "/proc", false, {noWrite}},
        {"create refused", QString::fromStdString(folder_.path()), true, {noWrite}},
    };
    const std::string settings = "[LANGUAGE]\nfile=english.ini\n[PATH]\nname=/previous\n";
    WriteSettings(settings);
    MainWindow& window = OpenWindow();
    for (const Case& c : cases) {
        messages_.clear();
        // Restores the real file-system calls so a failing createExclusive from an earlier case
        // does not carry over.
        ResetFileSystemCalls();
        if (c.failCreate) {
            FileSystem().createExclusive = [](const std::string&) { return CreateResult::Failed; };
        }
        pickedFolder_ = c.folder;
        ClickButton(MainControl::Browse);
        QStringList texts;
        for (const RecordedMessage& m : messages_) {
            texts.push_back(m.text);
            // Every box uses the window's title as its caption.
            EXPECT_EQ(m.caption, window.windowTitle());
        }
        EXPECT_EQ(texts, c.messages) << c.name;
        EXPECT_EQ(window.Panel().OutputFolderText(), "/previous") << c.name;
        // A refused pick leaves the field at "/previous" and the settings file byte for byte
        // unchanged.
        EXPECT_EQ(SettingsFileText(), settings) << c.name;
    }
}

TEST_F(OutputPanelTest, CancelledPickerAndOpenFolder)
{
    WriteSettings("[PATH]\nname=/data/out\n");
    OpenWindow();
    // An empty pickedFolder_ acts as a cancelled picker: no message and no change. Open Folder
    // then passes the stored folder to the shell once.
    pickedFolder_.clear();
    ClickButton(MainControl::Browse);
    EXPECT_TRUE(messages_.empty());
    ClickButton(MainControl::OpenFolder);
    EXPECT_EQ(opened_, QStringList{"/data/out"});
}

// Find Target and the open-when-finished folder never fail silently: when no
// file manager opens the folder, a warning box says so.
TEST_F(OutputPanelTest, FolderThatCannotBeOpenedIsReported)
{
    const std::string out = folder_.path() + "/out";
    std::filesystem::create_directories(out);
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out + "\n");
    MainWindow& window = OpenWindow();
    // Records the target and calls the failure callback at once, as when no file manager starts.
    Shell().openInShell = [this](const QString& target, const OpenFailed& failed) {
        opened_.push_back(target);
        failed();
    };
    window.Panel().OpenFolder();
    ASSERT_EQ(opened_.size(), 1u);
    ASSERT_EQ(messages_.size(), 1u);
    // The warning names the folder in quotes.
    EXPECT_EQ(messages_[0].text, QString::fromStdString("No file manager could open the folder \"" + out + "\"."));
}
