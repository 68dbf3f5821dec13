// SPDX-License-Identifier: GPL-2.0-or-later
// The main window from the keyboard and for a screen reader, in English and
// in Chinese: the shortcuts, Tab's way through the controls, and the names,
// descriptions and titles assistive technology tells.

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "config/LanguageTexts.h"
#include "controls/CheckHeader.h"
#include "controls/CheckListView.h"
#include "controls/LinkLabel.h"
#include "platform/ShellCalls.h"
#include "tests/ui/GatedProbe.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/AddingStatusLine.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/KeyboardAccess.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

const char* const kLanguageFiles[] = {"english.ini", "chinese.ini"};

std::string Settings(const char* languageFile)
{
    return std::string("[LANGUAGE]\nfile=") + languageFile + "\n";
}

// The named control that has the focus: the focus widget, or the nearest
// named widget around it.
QString FocusName()
{
    for (const QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty()) {
            return widget->objectName();
        }
    }
    return QStringLiteral("(none)");
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Holds an adding half-way, so that the adding line shows.
class HeldAdding {
public:
    explicit HeldAdding(MainWindow& window) : window_(window), probe_(paths_, 0)
    {
        window.Adder().SetProbe(probe_.Function());
        window.OnDropFiles(paths_);
    }
    ~HeldAdding()
    {
        probe_.Open();
        window_.Adder().WaitUntilDone();
    }
    HeldAdding(const HeldAdding&) = delete;
    HeldAdding& operator=(const HeldAdding&) = delete;

    bool Shows() const
    {
        return QTest::qWaitFor([this] { return window_.Adder().StatusLine().isVisible(); }, 10000);
    }

private:
    MainWindow& window_;
    const QStringList paths_ = {QStringLiteral("/fake/held.mp4")};
    GatedProbe probe_;
};

struct NameCheck {
    int controls = 0;     // the controls a user reaches or reads
    std::string unnamed;  // those a screen reader finds without a name, one a line
};

NameCheck CheckNames(QWidget& top)
{
    NameCheck check;
    QStringList unnamed;
    for (QWidget* widget : top.findChildren<QWidget*>()) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
        if (!widget->isVisibleTo(&top) || spoken == nullptr) {
            continue;
        }
        const QAccessible::Role role = spoken->role();
        const bool interactive = spoken->state().focusable || qobject_cast<QHeaderView*>(widget) != nullptr ||
                                 role == QAccessible::Button || role == QAccessible::CheckBox ||
                                 role == QAccessible::ProgressBar || role == QAccessible::Link;
        check.controls += interactive ? 1 : 0;
        const QString what =
            QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
        if (interactive && spoken->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << what;
        }
        // On this desktop a list's name is its value; its label comes as a
        // relation, which is what the screen reader reads first.
        if (role == QAccessible::ComboBox && spoken->relations(QAccessible::Label).isEmpty()) {
            unnamed << what + QStringLiteral(" (no label)");
        }
    }
    check.unnamed = unnamed.join(QLatin1Char('\n')).toStdString();
    return check;
}

QString SpokenName(QWidget& widget)
{
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
}

QString SpokenDescription(QWidget& widget)
{
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Description);
}

// What a screen reader in the list tells of the first column's header, the
// one with the check box.
QString FirstColumnHeaderDescription(CheckListView& list)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list);
    for (int child = 0; child < table->childCount(); ++child) {
        if (table->child(child)->role() == QAccessible::ColumnHeader) {
            return table->child(child)->text(QAccessible::Description);
        }
    }
    return QString();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

class KeyboardAccessTest : public MainWindowFixture {};

// Each shortcut does its action with the focus in the list and in one of the
// panel's lists.
TEST_F(KeyboardAccessTest, ShortcutsDoTheirActions)
{
    WriteSettings(Settings("english.ini"));
    MainWindow& window = OpenWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CheckListView& list = window.ListControl();
    int openDialogs = 0;
    Shell().pickOpenFiles = [&openDialogs](QWidget*, const QString&, const QString&) {
        ++openDialogs;
        return QStringList();
    };
    std::unique_ptr<HeldAdding> adding;

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<void()> before;
        std::function<bool()> done;
    };
    const auto selectRows = [&list](std::initializer_list<int> rows) {
        list.clearSelection();
        for (const int row : rows) {
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    };
    const auto startAsked = [this] {
        return messages_.size() == 1 && messages_[0].text == "Please add video files to the list first.";
    };
    const Case cases[] = {
        {"Ctrl+O opens the Open dialog", Qt::Key_O, Qt::ControlModifier, [&] { openDialogs = 0; },
         [&] { return openDialogs == 1; }},
        {"Delete removes the selected rows", Qt::Key_Delete, Qt::NoModifier,
         [&] {
             AddRows(4);
             selectRows({0, 2, 3});
         },
         [&] { return RowPaths() == QStringList{"path1"}; }},
        {"Ctrl+A selects every row", Qt::Key_A, Qt::ControlModifier, [&] { AddRows(3); },
         [&] { return list.selectionModel()->selectedRows().size() == 3; }},
        {"Ctrl+Return starts", Qt::Key_Return, Qt::ControlModifier, [&] { messages_.clear(); }, startAsked},
        {"Ctrl+Enter on the keypad starts", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier,
         [&] { messages_.clear(); }, startAsked},
        {"F1 opens the help page", Qt::Key_F1, Qt::NoModifier, [&] { opened_.clear(); },
         [&] { return opened_ == QStringList{window.control<LinkLabel>(MainControl::HelpLink)->GetURL()}; }},
        {"Esc cancels an adding", Qt::Key_Escape, Qt::NoModifier,
         [&] {
             adding = std::make_unique<HeldAdding>(window);
             ASSERT_TRUE(adding->Shows());
         },
         [&] { return !window.Adder().IsAdding() && !window.Adder().StatusLine().isVisible(); }},
    };
    for (QWidget* focus : {static_cast<QWidget*>(&list), window.controlById(MainControl::SizeList)}) {
        for (const Case& c : cases) {
            window.Files().RemoveAllRows();
            c.before();
            focus->setFocus();
            QTest::keyClick(focus, c.key, c.modifiers);
            EXPECT_TRUE(QTest::qWaitFor(c.done, 5000)) << c.name << ", focus in " << focus->objectName().toStdString();
            EXPECT_TRUE(window.isVisible()) << c.name;
            adding.reset();
        }
    }
    // Ctrl+A in the folder field selects its text, as in any text field.
    AddRows(2);
    list.clearSelection();
    auto* field = window.control<QComboBox>(MainControl::OutputFolder);
    field->setEditText("/videos/out");
    field->lineEdit()->setFocus();
    QTest::keyClick(field->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->lineEdit()->selectedText(), "/videos/out");
    EXPECT_TRUE(list.selectionModel()->selectedRows().isEmpty());
}

// The language files name each shortcut's key as Qt reads it, and each help
// page lists every key in its language's words.
TEST(ShortcutTexts, TheFilesNameTheBoundKeysAndTheHelpPagesListThem)
{
    const std::pair<const char*, const char*> languages[] = {{"english.ini", "help.html"},
                                                             {"chinese.ini", "help-chinese.html"}};
    for (const auto& [file, page] : languages) {
        const MainWindowTexts texts = ReadMainWindowTexts(std::string(REELSMITH_SOURCE_DIR) + "/languages/" + file);
        const std::string help = ReadFile(std::string(REELSMITH_SOURCE_DIR) + "/docs/" + page);
        ASSERT_FALSE(help.empty()) << page;
        for (const WindowShortcut& shortcut : MainWindowShortcuts()) {
            const std::string& shown = KeyText(texts, shortcut.action);
            EXPECT_EQ(QKeySequence::fromString(QString::fromStdString(shown), QKeySequence::PortableText),
                      shortcut.keys.front())
                << file << ": " << shown;
            EXPECT_NE(help.find("<kbd>" + shown + "</kbd>"), std::string::npos) << page << " lacks " << shown;
        }
        for (const std::string& key : {texts.keyCheck, texts.keyPreview, std::string("Alt+S"), std::string("Tab")}) {
            EXPECT_NE(help.find("<kbd>" + key + "</kbd>"), std::string::npos) << page << " lacks " << key;
        }
    }
}

// Tab goes through the controls in the window's reading order, the same in
// both languages, and round again; Shift+Tab goes back. The adding line's
// Cancel joins after Remove All while it shows.
TEST_F(KeyboardAccessTest, TabFollowsTheReadingOrder)
{
    const QStringList order = {"fileList",         "addButton",     "removeButton", "removeAllButton",  "helpLink",
                               "formatList",       "frameRateList", "qualityList",  "audioQualityList", "sizeList",
                               "sampleRateList",   "keepDateBox",   "copyFitBox",   "outputFolder",     "browseButton",
                               "findTargetButton", "startButton"};
    for (const char* file : kLanguageFiles) {
        WriteSettings(Settings(file));
        MainWindow& window = OpenWindow();
        AddRows(3);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.ListControl().setFocus();
        QStringList forward = {FocusName()};
        QStringList backward = {FocusName()};
        for (int step = 0; step < order.size(); ++step) {
            Press(Qt::Key_Tab);
            forward << FocusName();
        }
        for (int step = 0; step < order.size(); ++step) {
            Press(Qt::Key_Backtab);
            backward.prepend(FocusName());
        }
        EXPECT_EQ(forward.join(' ').toStdString(), (order + QStringList{"fileList"}).join(' ').toStdString()) << file;
        EXPECT_EQ(backward, forward) << file;

        HeldAdding adding(window);
        ASSERT_TRUE(adding.Shows());
        window.controlById(MainControl::RemoveAll)->setFocus();
        Press(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), "cancelAddingButton") << file;
        Press(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), "helpLink") << file;
    }
}

// Every control a user reaches or reads has a name a screen reader tells,
// in both languages; the picture buttons, the link, the list and its header
// box, the adding line and the progress dialog's bars have the language
// file's names and descriptions; the rows tell their file and status.
TEST_F(KeyboardAccessTest, ScreenReadersFindANameForEveryControl)
{
    for (const char* file : kLanguageFiles) {
        WriteSettings(Settings(file));
        MainWindow& window = OpenWindow();
        const MainWindowTexts& texts = window.Texts();
        AddRows(2);
        window.Files().SetStatus(1, QString::fromStdString(texts.statusReady));
        HeldAdding adding(window);
        ASSERT_TRUE(adding.Shows());
        // The list and its header, six buttons, the link, six lists, the
        // two check boxes, the folder field and its text box, the adding
        // line's Cancel.
        const NameCheck names = CheckNames(window);
        EXPECT_EQ(names.controls, 20) << file;
        EXPECT_EQ(names.unnamed, "") << file;
        EXPECT_FALSE(window.windowTitle().trimmed().isEmpty()) << file;

        const std::pair<MainControl, const std::string*> buttons[] = {
            {MainControl::AddFiles, &texts.buttonAdd},        {MainControl::RemoveSelected, &texts.buttonRemove},
            {MainControl::RemoveAll, &texts.buttonRemoveAll}, {MainControl::Convert, &texts.buttonStart},
            {MainControl::Browse, &texts.buttonBrowse},       {MainControl::OpenFolder, &texts.buttonFindTarget}};
        for (const auto& [id, caption] : buttons) {
            QWidget& button = *window.controlById(id);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->role(), QAccessible::Button)
                << static_cast<int>(id);
            EXPECT_EQ(SpokenName(button), QString::fromStdString(*caption)) << file << " " << static_cast<int>(id);
            EXPECT_FALSE(SpokenDescription(button).isEmpty()) << file << " " << static_cast<int>(id);
        }
        // The copying check box tells what it does, as its tooltip.
        QWidget& copyFit = *window.controlById(MainControl::CopyFit);
        EXPECT_EQ(SpokenName(copyFit), QString::fromStdString(texts.copyFitBox)) << file;
        EXPECT_EQ(SpokenDescription(copyFit), QString::fromStdString(texts.tipCopyFit)) << file;
        auto& link = *window.control<LinkLabel>(MainControl::HelpLink);
        EXPECT_EQ(SpokenName(link), QString::fromStdString(texts.helpLinkText)) << file;
        EXPECT_TRUE(SpokenDescription(link).contains(QString::fromStdString(texts.keyHelp))) << file;
        CheckListView& list = window.ListControl();
        EXPECT_EQ(SpokenName(list), QString::fromStdString(texts.nameFileList)) << file;
        EXPECT_TRUE(SpokenDescription(list).contains(QString::fromStdString(texts.keySelectAll))) << file;
        EXPECT_EQ(SpokenName(list.HeaderCtrl()), QString::fromStdString(texts.nameCheckAll)) << file;
        EXPECT_FALSE(SpokenDescription(list.HeaderCtrl()).isEmpty()) << file;
        AddingStatusLine& line = window.Adder().StatusLine();
        EXPECT_EQ(SpokenName(line), QString::fromStdString(texts.nameAddingLine)) << file;
        EXPECT_TRUE(SpokenDescription(line.CancelButton()).contains(QString::fromStdString(texts.keyCancelAdding)))
            << file;

        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&list)->tableInterface();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), "path1") << file;
        EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Description), QString::fromStdString(texts.statusReady))
            << file;
        EXPECT_EQ(FirstColumnHeaderDescription(list),
                  QString::fromStdString(texts.describeCheckAll)
                      .arg(QString::fromStdString(texts.keySelectAll), QString::fromStdString(texts.keyCheck)))
            << file;

        ProgressDialog& dialog = window.JobDialog();
        NameCheck dialogNames{0, "not shown"};
        QString dialogTitle;
        QStringList bars;
        QTimer::singleShot(0, &dialog, [&] {
            dialogNames = CheckNames(dialog);
            dialogTitle = dialog.windowTitle();
            bars = {SpokenName(dialog.FileBar()), SpokenDescription(dialog.FileBar()), SpokenName(dialog.JobBar()),
                    SpokenDescription(dialog.JobBar())};
            dialog.OnStop();
        });
        dialog.DoModal();
        // The box, the "When done" list (named by its label), Stop and the
        // two bars.
        EXPECT_EQ(dialogNames.controls, 5) << file;
        EXPECT_EQ(dialogNames.unnamed, "") << file;
        EXPECT_TRUE(dialogTitle.contains(QString::fromStdString(texts.name))) << file;
        EXPECT_NE(dialogTitle, QString::fromStdString(texts.name)) << file;
        EXPECT_EQ(bars.size(), 4) << file;
        EXPECT_FALSE(bars.contains(QString())) << file;
    }
}

// In the progress dialog the Stop button's mnemonic stops the job, while
// Escape does nothing there.
TEST_F(KeyboardAccessTest, ProgressDialogStopsByItsMnemonicNotByEscape)
{
    for (const char* file : kLanguageFiles) {
        WriteSettings(Settings(file));
        MainWindow& window = OpenWindow();
        ProgressDialog& dialog = window.JobDialog();
        bool stopAsked = false;
        bool openAfterEscape = false;
        QObject::connect(&dialog, &ProgressDialog::stopRequested, &dialog, [&] { stopAsked = true; });
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            openAfterEscape = dialog.isVisible() && !stopAsked;
            QTest::keyClick(&dialog.OpenFolderBox(), Qt::Key_S, Qt::AltModifier);
        });
        QTimer::singleShot(5000, &dialog, [&] {
            if (dialog.isVisible()) {
                ADD_FAILURE() << "dialog still open";
                dialog.OnStop();
            }
        });
        dialog.DoModal();
        EXPECT_TRUE(openAfterEscape) << file;
        EXPECT_TRUE(stopAsked) << file;
    }
}
