// SPDX-License-Identifier: GPL-3.0-or-later
#include "Records.h"
#include "Store.h"

#include <algorithm>
#include <cstring>

std::u16string TitleText(const char16_t (&title)[kTitleLen])
{
    // The text stops at the first NUL, or after all 14 characters when there is none.
    const auto* end = std::find(title, title + kTitleLen, u'\0');
    return std::u16string(title, end);
}

void SetTitleText(char16_t (&title)[kTitleLen], std::u16string_view text)
{
    // Clearing first leaves NULs after a short text; a text of 14 or more characters is cut to 14
    // and keeps no NUL.
    std::fill(title, title + kTitleLen, u'\0');
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kTitleLen), title);
}

void SetBlankTitle(char16_t (&title)[kTitleLen])
{
    SetTitleText(title, u"            ");
}

void TStore::EmptyData_Init()
{
    // Value-initialising zeroes every field, so each template's ReadState is kUnknown.
    MemChEmptyData = TMemChElement{};
    SetBlankTitle(MemChEmptyData.Title);
    MemBankEmptyData = TMemBankElement{};
    SetBlankTitle(MemBankEmptyData.Title);
    SearchBankEmptyData = TSearchBankElement{};
    SetBlankTitle(SearchBankEmptyData.Title);
}
