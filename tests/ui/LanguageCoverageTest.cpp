// SPDX-License-Identifier: GPL-2.0-or-later
// Every text the windows show or a screen reader tells comes from the
// language file: with a language file whose values are all marked, no
// visible text, tooltip, accessible name or description of the main window,
// the adding line or the progress dialog lacks a mark.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>

#include "config/LanguageKeys.h"
#include "config/LanguageTexts.h"
#include "controls/CheckListView.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/AddingStatusLine.h"
#include "ui/adding/FileAdder.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

const QString kMark = QStringLiteral("\u27EA");

// The marked file keeps the English file's placeholders, so texts built
// with them still show every part; the locale stays a real one.
void WriteMarkedLanguageFile(const std::string& folder)
{
    const std::string english = folder + "/languages/english.ini";
    std::ofstream marked(folder + "/languages/marked.ini");
    std::string_view section;
    for (const languagekeys::LanguageKey& k : AllLanguageKeys()) {
        if (k.section != section) {
            section = k.section;
            marked << "[" << section << "]\n";
        }
        const std::string value = ReadLanguageText(english, k.section, k.key);
        if (k.key == languagekeys::kLocale) {
            marked << k.key << "=" << value << "\n";
            continue;
        }
        marked << k.key << "=\"\u27EA" << k.key;
        const std::regex placeholder("%[0-9]");
        for (auto it = std::sregex_iterator(value.begin(), value.end(), placeholder); it != std::sregex_iterator();
             ++it) {
            marked << " " << it->str();
        }
        marked << "\u27EB\"\n";
    }
}

// Texts shown by `top` and its visible children that carry no mark, one per
// line. The lists' entries and the folder field hold values, not words, and
// are left to the caller.
std::string UnmarkedTexts(QWidget& top)
{
    QStringList unmarked;
    const auto check = [&unmarked](const QString& where, const QString& text) {
        if (!text.isEmpty() && !text.contains(kMark)) {
            unmarked << where + QStringLiteral(": ") + text;
        }
    };
    check(QStringLiteral("title"), top.windowTitle());
    for (QWidget* widget : top.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&top)) {
            continue;
        }
        const QString name = QString::fromLatin1(widget->metaObject()->className());
        check(name + QStringLiteral(" tooltip"), widget->toolTip());
        // What a screen reader tells is read from the file too.
        check(name + QStringLiteral(" accessible name"), widget->accessibleName());
        check(name + QStringLiteral(" accessible description"), widget->accessibleDescription());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            check(name, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            check(name, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            check(name, group->title());
        } else if (auto* list = qobject_cast<CheckListView*>(widget)) {
            for (int column = 0; column < list->columnCount(); ++column) {
                if (!list->isColumnHidden(column) && list->columnWidth(column) > 0) {
                    check(QStringLiteral("column %1").arg(column), list->horizontalHeaderItem(column)->text());
                }
            }
        }
    }
    return unmarked.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

class LanguageCoverageTest : public MainWindowFixture {};

TEST_F(LanguageCoverageTest, EveryVisibleTextComesFromTheLanguageFile)
{
    WriteMarkedLanguageFile(folder_.path());
    WriteSettings("[LANGUAGE]\nfile=marked.ini\n");
    MainWindow& window = OpenWindow();
    EXPECT_EQ(UnmarkedTexts(window), "");
    // "Same as source" heads the size list; the other entries are values.
    EXPECT_TRUE(window.control<QComboBox>(MainControl::SizeList)->itemText(0).contains(kMark));

    // The adding line while a probe is held back.
    std::atomic<bool> release = false;
    window.Adder().SetProbe([&release](const std::string&) {
        release.wait(false);
        return ProbeResult{};
    });
    window.OnDropFiles({QStringLiteral("/fake/a.mp4")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Adder().StatusLine().isVisible(); }, 10000));
    EXPECT_EQ(UnmarkedTexts(window), "");
    release = true;
    release.notify_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Adder().IsAdding(); }, 10000));

    ProgressDialog& dialog = window.JobDialog();
    std::string dialogTexts = "not shown";
    QTimer::singleShot(0, &dialog, [&] {
        dialogTexts = UnmarkedTexts(dialog);
        dialog.OnStop();
    });
    dialog.DoModal();
    EXPECT_EQ(dialogTexts, "");
}
