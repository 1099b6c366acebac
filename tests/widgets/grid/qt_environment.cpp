/*
 * Installs a Qt application environment for the whole GoogleTest program, so widget tests have
 * one.
 */
#include "tests/support/qt_test_application.h"

static auto* const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testsupport::QtApplicationEnvironment);
