// The reasons of libzip's failures as the user reads them: libzip's own texts are English, so
// every message that passes one on takes it from here. Included by the units that use libzip.
#pragma once

#include <QString>
#include <cerrno>
#include <zip.h>
#include <zlib.h>

// The text of a failure of the system beneath libzip (an errno value).
inline QString ZipSystemErrorText(int code)
{
    // Takes errno values only. A code of 0 would read "系统错误 0", so withSystem in ZipErrorText
    // tests for it before calling.
    switch (code) {
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case EACCES:
    case EPERM: return QStringLiteral("没有访问权限");
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EDQUOT: return QStringLiteral("超出了磁盘配额");
    case EROFS: return QStringLiteral("磁盘只能读取");
    case EIO: return QStringLiteral("磁盘读写出错");
    case EISDIR: return QStringLiteral("这是一个文件夹");
    case EEXIST: return QStringLiteral("文件已经存在");
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多");
    case ENOMEM: return QStringLiteral("内存不足");
    case EFBIG: return QStringLiteral("文件过大");
    // An errno without a text of its own keeps its number: EBUSY, 16 on Linux, reads "系统错误 16".
    default: return QStringLiteral("系统错误 %1").arg(code);
    }
}

// The text of libzip's error `zipCode` with its system or zlib code.
inline QString ZipErrorText(int zipCode, int systemCode = 0)
{
    // Adds the system's reason after a full-width colon: ZIP_ER_OPEN with EACCES gives
    // "文件不能打开：没有访问权限". A code of 0 leaves the text alone. It fits only the cases whose second code
    // is an errno.
    const auto withSystem = [systemCode](const QString& text) {
        return systemCode != 0 ? text + QStringLiteral("：") + ZipSystemErrorText(systemCode) : text;
    };
    switch (zipCode) {
    case ZIP_ER_OK: return QStringLiteral("没有错误");
    case ZIP_ER_MULTIDISK: return QStringLiteral("不能读取分卷压缩文件");
    case ZIP_ER_RENAME: return withSystem(QStringLiteral("临时文件不能改名"));
    case ZIP_ER_CLOSE: return withSystem(QStringLiteral("压缩文件不能关闭"));
    case ZIP_ER_SEEK: return withSystem(QStringLiteral("文件定位出错"));
    case ZIP_ER_READ: return withSystem(QStringLiteral("文件读取出错"));
    case ZIP_ER_WRITE: return withSystem(QStringLiteral("文件写入出错"));
    case ZIP_ER_CRC: return QStringLiteral("CRC 校验出错，压缩文件已经损坏");
    case ZIP_ER_ZIPCLOSED: return QStringLiteral("压缩文件已经关闭");
    // libzip reports this both for an archive file that is not there and for a name not found
    // inside an archive, so the text fits either.
    case ZIP_ER_NOENT: return QStringLiteral("文件不存在");
    case ZIP_ER_EXISTS: return QStringLiteral("文件已经存在");
    case ZIP_ER_OPEN: return withSystem(QStringLiteral("文件不能打开"));
    case ZIP_ER_TMPOPEN: return withSystem(QStringLiteral("临时文件不能建立"));
    case ZIP_ER_ZLIB:
        // The second code is zlib's here, not an errno, so it must not go through withSystem.
        // Z_MEM_ERROR (-4) says nothing against the archive and is told apart; every other value,
        // Z_DATA_ERROR (-3) or 0 included, reads as damaged data.
        return systemCode == Z_MEM_ERROR ? QStringLiteral("解压缩时内存不足") : QStringLiteral("压缩数据已经损坏，不能解压缩");
    case ZIP_ER_MEMORY: return QStringLiteral("内存不足");
    case ZIP_ER_CHANGED: return QStringLiteral("压缩文件中的文件已被改动");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("不支持这种压缩方式");
    case ZIP_ER_EOF: return QStringLiteral("文件提前结束，压缩文件不完整");
    case ZIP_ER_INVAL: return QStringLiteral("参数无效");
    case ZIP_ER_NOZIP: return QStringLiteral("不是 ZIP 压缩文件");
    case ZIP_ER_INTERNAL: return QStringLiteral("压缩程序内部出错");
    case ZIP_ER_INCONS: return QStringLiteral("压缩文件的结构前后不一致，已经损坏");
    case ZIP_ER_REMOVE: return withSystem(QStringLiteral("文件不能删除"));
    case ZIP_ER_DELETED: return QStringLiteral("压缩文件中的文件已被删除");
    case ZIP_ER_ENCRNOTSUPP: return QStringLiteral("不支持这种加密方式");
    case ZIP_ER_RDONLY: return QStringLiteral("压缩文件只能读取");
    case ZIP_ER_NOPASSWD: return QStringLiteral("压缩文件已加密，没有提供密码");
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("压缩文件的密码不正确");
    case ZIP_ER_OPNOTSUPP: return QStringLiteral("不支持这项操作");
    case ZIP_ER_INUSE: return QStringLiteral("压缩文件仍在使用中");
    case ZIP_ER_TELL: return withSystem(QStringLiteral("取文件位置出错"));
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("压缩数据无效");
    case ZIP_ER_CANCELLED: return QStringLiteral("操作已经取消");
    default: return QStringLiteral("压缩文件出错（代码 %1）").arg(zipCode);
    }
}

// Both codes come from one error object, so the system code belongs to the libzip code it
// explains.
inline QString ZipErrorText(const zip_error_t* error) { return ZipErrorText(zip_error_code_zip(error), zip_error_code_system(error)); }
// The error lives inside the archive: take the text before zip_discard or a successful zip_close
// frees it.
inline QString ZipErrorText(zip_t* archive) { return ZipErrorText(zip_get_error(archive)); }
// An open entry carries its own error, apart from its archive's; take the text before zip_fclose.
inline QString ZipErrorText(zip_file_t* entry) { return ZipErrorText(zip_file_get_error(entry)); }
