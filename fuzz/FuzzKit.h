// What every fuzz target needs around the readers: an offscreen application whose message boxes
// answer at once, a private folder for the files a target writes, and a check of a property
// that makes the run stop and keep its input.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// Creates the application once (offscreen; message boxes are answered with Ok at once).
void FuzzStartApplication();
// A private folder for the whole run, emptied each time it is asked for; with a trailing '/'.
QString FuzzFolder();
QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size);
// Writes or reads a whole file; a file that cannot be written stops the run.
void FuzzWriteFile(const QString& fileName, const QByteArray& bytes);
QByteArray FuzzReadFile(const QString& fileName);
// Stops the run (the input is kept as a crash) when a property of a reader does not hold.
void FuzzCheck(bool condition, const char* what);

// The entry point of a seed program, "<program> <folder>": starts the application and runs
// `write`, whose FuzzSeed calls put each seed into <folder>/<target>/.
int FuzzSeedsMain(int argc, char** argv, const std::function<void()>& write);
// A seed of the target fuzz_<target>; its folder holds only the seeds of this run.
void FuzzSeed(const char* target, const QString& name, const QByteArray& bytes);
