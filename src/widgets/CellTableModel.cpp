// SPDX-License-Identifier: GPL-3.0-or-later
#include "CellTableModel.h"

#include "CellRoles.h"

#include <QFont>
#include <QStringList>

#include <QHash>

namespace kwidgets {

QString HeadingToolTip(const QString& heading)
{
    // The table is built once on first use. Lookups are exact and case-sensitive.
    static const QHash<QString, QString> full{
        {QStringLiteral("Freq (MHz)"), QStringLiteral("Receive frequency in MHz")},
        {QStringLiteral("L Freq (MHz)"), QStringLiteral("Lower edge of the search range in MHz")},
        {QStringLiteral("U Freq (MHz)"), QStringLiteral("Upper edge of the search range in MHz")},
        {QStringLiteral("F-AU"), QStringLiteral("F-AU: settings follow the band plan")},
        {QStringLiteral("MODE"), QStringLiteral("Mode")},
        {QStringLiteral("IFBW"), QStringLiteral("IF bandwidth")},
        {QStringLiteral("Step Freq"), QStringLiteral("Step frequency in kHz")},
        {QStringLiteral("Step Adj"), QStringLiteral("Step adjust in kHz")},
        {QStringLiteral("Protect"), QStringLiteral("Protect")},
        {QStringLiteral("Pass"), QStringLiteral("Pass (skipped while scanning)")},
        {QStringLiteral("AMP/ATT"), QStringLiteral("AMP/ATT: RF amplifier or attenuator")},
        {QStringLiteral("Offset"), QStringLiteral("Offset: direction, entry of the offset list (offset in MHz)")},
        {QStringLiteral("SQ Type"), QStringLiteral("SQ Type: squelch type")},
        {QStringLiteral("NR"), QStringLiteral("NR: noise reduction")},
        {QStringLiteral("AGC"), QStringLiteral("AGC: automatic gain control")},
        {QStringLiteral("SQL"), QStringLiteral("SQL: tone or code squelch")},
        {QStringLiteral("CTCSS"), QStringLiteral("CTCSS tone")},
        {QStringLiteral("V.SCR"), QStringLiteral("V.SCR: voice scrambler in Hz")},
        {QStringLiteral("DCS"), QStringLiteral("DCS code")},
        {QStringLiteral("Dig."), QStringLiteral("Dig.: digital decode")},
        {QStringLiteral("IF Dir"), QStringLiteral("IF Dir: IF direction")},
        {QStringLiteral("ENC"), QStringLiteral("ENC: DCR encryption code")},
        {QStringLiteral("WC"), QStringLiteral("WC: DCR white code (000 = auto)")},
        {QStringLiteral("RAN Mute"), QStringLiteral("RAN Mute: NXDN RAN code mute")},
        {QStringLiteral("RAN Code"), QStringLiteral("RAN Code: NXDN RAN code")},
        {QStringLiteral("DMR Slot"), QStringLiteral("DMR Slot")},
        {QStringLiteral("ColorMute"), QStringLiteral("ColorMute: DMR colour code mute")},
        {QStringLiteral("ColorCode"), QStringLiteral("ColorCode: DMR colour code")},
        {QStringLiteral("NAC Mute"), QStringLiteral("NAC Mute: P25 NAC mute")},
        {QStringLiteral("NAC Code"), QStringLiteral("NAC Code: P25 network access code (hexadecimal)")},
        {QStringLiteral("T-TC Slot"), QStringLiteral("T-TC Slot: TETRA slot")},
    };
    // An unknown heading is its own tooltip, so only an empty heading gives an empty tip.
    return full.value(heading, heading);
}

// For example, a changed text "was X" on an unread cell gives "was X; not read from the receiver".
// With neither part, the result is empty.
QString CellDescription(const QString& changed, bool notRead)
{
    QStringList parts;
    if (!changed.isEmpty())
        parts << changed;
    if (notRead)
        parts << QStringLiteral("not read from the receiver");
    return parts.join(QStringLiteral("; "));
}

// The row and column counts are fixed at construction. `cells_` supplies every text through its
// callbacks.
CellTableModel::CellTableModel(int rows, int columns, TCells cells, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), columns_(columns), cells_(std::move(cells))
{
}

void CellTableModel::Redraw()
{
    // One signal covers every cell. With no roles listed, views refresh all roles.
    emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

int CellTableModel::rowCount(const QModelIndex& parent) const
{
    // As a flat table, only the root has rows; a valid parent has none.
    return parent.isValid() ? 0 : rows_;
}

int CellTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant CellTableModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects an index that is invalid, belongs to another model, or lies out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    // text and greyed are called without a check, so they must be set. changed and
    // changedDescription are tested first and may be left empty.
    case Qt::DisplayRole: return cells_.text(index.row(), index.column());
    case kNotReadRole: return cells_.greyed(index.row(), index.column());
    case kChangedRole:
    case Qt::ToolTipRole: {
        const QString changed = cells_.changed ? cells_.changed(index.row()) : QString();
        // The changed role returns an empty string for an unchanged row. The tooltip role returns
        // no value instead, so no empty tooltip appears.
        if (role == Qt::ToolTipRole && changed.isEmpty())
            return {};
        return changed;
    }
    case Qt::AccessibleDescriptionRole:
        // The spoken description uses changedDescription, which is separate from the changed text
        // that the tooltip and font use.
        return CellDescription(cells_.changedDescription ? cells_.changedDescription(index.row()) : QString(),
                               cells_.greyed(index.row(), index.column()));
    case Qt::FontRole: {
        // Bold italic tells a changed row without relying on colour.
        if (!cells_.changed || cells_.changed(index.row()).isEmpty())
            return {};
        QFont font;
        font.setBold(true);
        font.setItalic(true);
        return font;
    }
    default: return {};
    }
}

QVariant CellTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Display headings are asked for any section. Only the tooltip branch checks that the section
    // is in range.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return cells_.heading(section);
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 && section < columns_) {
        const QString tip = HeadingToolTip(cells_.heading(section));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CellTableModel::flags(const QModelIndex& index) const
{
    // Valid cells can be selected but not edited.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace kwidgets
