// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture for tests of Grabwell's two windows in process: Form1 and Form2 made as the program
// makes them, the tool window shown and exposed, both deleted after each test; and their deletion
// for test programs that keep them for the whole run. Header-only.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"

#include <QTest>
#include <gtest/gtest.h>

namespace grabwelltest {

// Deletes Form1 and Form2, leaving both null.
inline void deleteToolWindows()
{
    delete grabwell::Form2;
    grabwell::Form2 = nullptr;
    delete grabwell::Form1;
    grabwell::Form1 = nullptr;
}

class ToolWindowsTest : public ::testing::Test {
protected:
    // Makes the windows and shows the tool window; a fatal failure when it is not exposed in time.
    static void showToolWindows()
    {
        grabwell::Form1 = new grabwell::TForm1;
        grabwell::Form2 = new grabwell::TForm2;
        grabwell::Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grabwell::Form1));
    }
    void TearDown() override { deleteToolWindows(); }
};

}  // namespace grabwelltest
