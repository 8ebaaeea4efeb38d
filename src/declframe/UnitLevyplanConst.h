// The vocabulary that the returns on this framework share: the flag texts of the filing bodies,
// the messages of the row commands and of the code pickers, and the system colours.
#pragma once

#include <QColor>
#include <QString>

// Yes/no fields of the filing bodies: a stored 1 gives "Y", any other value "N".
QString FlagText(int value);

// Shared texts.
inline constexpr char16_t ZipFileFilter[] = u"压缩数据文件(*.zip)|*.zip|所有文件(*.*)|*.*";
inline constexpr char16_t MsgSeveralRowAreas[] =
    u"表格内存在多个可增加行次的区域，请在表格内选择到需要增加行次的位置，然后再行进行行次的插入。";
inline constexpr char16_t MsgCannotDeleteRow[] =
    u"当前选择区域不能进行删除行次的操作，请选择到需要并可以删除的行次，再行进行删除操作。";
inline constexpr char16_t MsgTooFewRows[] = u"当前行次已经很少，不再允许进行删除。";
inline constexpr char16_t MsgBadAreaEntry[] =
    u"当前录入的区域名称或者代码出错，输入的代码或者名称不在可录入的信息列表中。\r\n\r\n"
    u"你可以通过区域选择对话框进行项目的选择：\r\n"
    u"选择〔是〕打开区域选项列表进行选择；\r\n"
    u"选择〔否〕该编辑将被忽略，你可以重新编辑该项目。";
inline constexpr char16_t MsgBadCurrencyEntry[] =
    u"当前录入的货币名称或者代码出错，输入的代码或者名称不在可录入的信息列表中。\r\n\r\n"
    u"你可以通过货币选择对话框进行项目的选择：\r\n"
    u"选择〔是〕打开货币种类列表进行选择；\r\n"
    u"选择〔否〕该编辑将被忽略，你可以重新编辑该项目。";
// Number format of the filling-date cell.
inline constexpr char16_t FillDateNumberFormat[] = u"\"填报时间：\"YYYY\"年\"MM\"月\"DD\"日\"";

// System colours read from the application's palette.
QColor ButtonFaceColor();
QColor WindowColor();
QColor ButtonShadowColor();
QColor InfoBackgroundColor();
