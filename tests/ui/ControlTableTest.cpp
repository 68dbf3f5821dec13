// SPDX-License-Identifier: GPL-2.0-or-later
// The windows' tables of controls hold together: each control once, each
// tab place once and with no gap, a label names a control of its window,
// only picture buttons have a look, and every text a row names is in both
// language files.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "config/LanguageTexts.h"
#include "ui/job/ProgressDialogControls.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

const std::string kLanguages = std::string(REELSMITH_SOURCE_DIR) + "/languages/";

// What is wrong with the table, one fault a line; `texts` holds the texts of
// each shipped language file.
template <typename Rows, typename Texts>
std::string TableFaults(const Rows& rows, const std::vector<std::pair<std::string, Texts>>& texts)
{
    std::ostringstream faults;
    std::set<int> ids;
    std::set<int> tabPlaces;
    int tabStops = 0;
    for (const auto& row : rows) {
        const int id = static_cast<int>(row.id);
        if (!ids.insert(id).second) {
            faults << id << ": twice in the table\n";
        }
        if (row.tabPlace > 0) {
            ++tabStops;
            if (!tabPlaces.insert(row.tabPlace).second) {
                faults << id << ": tab place " << row.tabPlace << " taken\n";
            }
        }
        if (row.look.has_value() != (row.kind == ControlKind::PictureButton)) {
            faults << id << ": a look only and always on a picture button\n";
        }
        std::vector<typename Rows::value_type::Text> named = {row.text, row.tip, row.tipKey, row.spokenName,
                                                              row.description};
        named.insert(named.end(), row.describedKeys.begin(), row.describedKeys.end());
        for (const auto field : named) {
            for (const auto& [file, language] : texts) {
                if (field != nullptr && (language.*field).empty()) {
                    faults << id << ": a text missing from " << file << "\n";
                }
            }
        }
    }
    for (const auto& row : rows) {
        if (row.labels && ids.count(static_cast<int>(*row.labels)) == 0) {
            faults << static_cast<int>(row.id) << ": labels no control of the window\n";
        }
    }
    if (!tabPlaces.empty() && (*tabPlaces.begin() != 1 || *tabPlaces.rbegin() != tabStops)) {
        faults << "tab places are not 1 to " << tabStops << "\n";
    }
    return faults.str();
}

}  // namespace

TEST(ControlTable, EachWindowsTableHoldsTogether)
{
    std::vector<std::pair<std::string, MainWindowTexts>> windowTexts;
    std::vector<std::pair<std::string, ProgressDialogTexts>> dialogTexts;
    for (const char* file : {"english.ini", "chinese.ini"}) {
        windowTexts.emplace_back(file, ReadMainWindowTexts(kLanguages + file));
        dialogTexts.emplace_back(file, ReadProgressDialogTexts(kLanguages + file));
        ASSERT_FALSE(windowTexts.back().second.name.empty()) << file;
    }
    EXPECT_EQ(TableFaults(kMainWindowControls, windowTexts), "");
    EXPECT_EQ(TableFaults(kProgressDialogControls, dialogTexts), "");
}
