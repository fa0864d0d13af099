#pragma once
// The field list of the repair from the attribute table, as the window shows
// it: each item is a Russian caption, one blank and the name of an attribute
// of the table. The texts are UTF-8, for the window and the command line.

#include <array>
#include <string_view>

namespace tarvel {

inline constexpr std::array<std::string_view, 13> kFieldListItems = {
    "Модель aModel",   "ЗавНомер aZavNum   ", "Пломба aPlomba",  "ВыпЗадачи aZadachi", "ДПрихода aD1",
    "Стоимость aPrice", "Поставщик aShop",     "Накладная aNaklad", "ДГарантии aDend",    "Помещение aRoom",
    "РабМесто aRabM",  "Должность aDolgn",    "Телефон aPhone",
};

// The attribute of the first item, which the window selects when it is first
// shown: the one a check of the table takes when none is named.
inline constexpr std::string_view kFirstAttribute = kFieldListItems[0].substr(kFieldListItems[0].find(' ') + 1);

}  // namespace tarvel
