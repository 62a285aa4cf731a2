// Headers that most test sources include, compiled once per test program.
#include "ui.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
