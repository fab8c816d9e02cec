// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/CaptureRequest.h"

#include <QDir>
#include <gtest/gtest.h>

using grabwell::CaptureTarget;
using grabwell::OutputForm;
using grabwell::readCaptureRequest;

namespace {

using Options = QHash<QString, QString>;

// Option sets that must be refused, each with a word the complaint must hold.
struct Refusal {
    // Keyed by option name without its dashes. An option that takes no value, such as inside or
    // holder, is present with an empty string, so presence is what counts for it.
    Options options;
    // Only a fragment, matched anywhere in the complaint, so the wording around it can change
    // without breaking the case.
    const char* complaintHolds;
};

// Each row goes through the reader on its own. The rows cover single bad values as well as options
// that are valid alone but clash or lack their partner, such as a region given with the active
// target.
TEST(CaptureRequest, RefusesWhatCannotBeCarriedOut)
{
    // Several values sit at an edge: 0x100000000 is one more than 32 bits can hold, and a region
    // of 1,2,0,4 has no width. The text nan matters because Qt's number parsing accepts it as a
    // double, and every ordered comparison with it is false, so a plain test for too small or too
    // large would let it through.
    const Refusal cases[] = {
        {{{"output", "a.png"}}, "needs --capture"},
        {{{"capture", "screen"}}, "not 'screen'"},
        {{{"capture", "window"}, {"window", "0"}}, "window's number"},
        {{{"capture", "window"}, {"window", "12x"}}, "window's number"},
        {{{"capture", "window"}, {"window", "0x100000000"}}, "window's number"},
        {{{"capture", "root"}, {"window", "5"}}, "--capture window"},
        {{{"capture", "region"}, {"region", "1,2,3"}}, "X,Y,W,H"},
        {{{"capture", "region"}, {"region", "1,2,0,4"}}, "X,Y,W,H"},
        {{{"capture", "region"}, {"region", "1,2,a,4"}}, "X,Y,W,H"},
        {{{"capture", "active"}, {"region", "1,2,3,4"}}, "--capture region"},
        {{{"capture", "root"}, {"inside", ""}}, "--inside"},
        {{{"capture", "region"}, {"region", "0,0,5,5"}, {"inside", ""}}, "--inside"},
        {{{"capture", "root"}, {"delay", "-1"}}, "--delay"},
        {{{"capture", "root"}, {"delay", "3601"}}, "--delay"},
        {{{"capture", "root"}, {"delay", "soon"}}, "--delay"},
        {{{"capture", "root"}, {"delay", "nan"}}, "--delay"},
        {{{"capture", "root"}, {"output", "a.png"}, {"clipboard", ""}}, "do not go together"},
        {{{"capture", "root"}, {"output", "a.jpg"}}, ".bmp or .png"},
        {{{"capture", "root"}, {"output", "png"}}, ".bmp or .png"},
        {{{"capture", "root"}, {"output", ""}}, "file name"},
        {{{"capture", "root"}, {"overwrite", ""}}, "--overwrite"},
        {{{"holder", ""}}, "needs --capture"},
        {{{"capture", "root"}, {"holder", ""}, {"output", "a.png"}}, "--holder does not go together"},
        {{{"capture", "root"}, {"holder", ""}, {"clipboard", ""}}, "--holder does not go together"},
    };
    for (const Refusal& c : cases) {
        const auto parsed = readCaptureRequest(c.options);
        QStringList given;
        // QHash has no fixed iteration order, so the options in a failure trace may be listed
        // differently from the row above.
        for (auto it = c.options.cbegin(); it != c.options.cend(); ++it)
            given << it.key() + '=' + it.value();
        // Holds until the end of this pass of the loop, so a failure below names the option set
        // that caused it.
        SCOPED_TRACE(given.join(' ').toStdString());
        // An empty complaint fails here too, since no expected fragment is empty; a wrongly
        // accepted set is therefore caught.
        EXPECT_TRUE(parsed.complaint.contains(QString::fromUtf8(c.complaintHolds))) << parsed.complaint.toStdString();
    }
}

TEST(CaptureRequest, ReadsWhatIsGiven)
{
    // No options at all is not an error: there is simply no capture to make. Options without a
    // capture, as in the refusals above, do bring a complaint.
    EXPECT_FALSE(readCaptureRequest({}).capture);
    EXPECT_TRUE(readCaptureRequest({}).complaint.isEmpty());

    auto r = readCaptureRequest({{"capture", "window"},
                                 {"window", "0x1A00003"},
                                 {"inside", ""},
                                 {"delay", "1.25"},
                                 {"output", "shot.PNG"},
                                 {"overwrite", ""}});
    // Stops the test on a complaint, as the checks of the request below rely on a successful
    // reading.
    ASSERT_TRUE(r.complaint.isEmpty()) << r.complaint.toStdString();
    EXPECT_EQ(r.request.target, CaptureTarget::Window);
    EXPECT_EQ(r.request.window, 0x1A00003U);
    EXPECT_TRUE(r.request.inside);
    // The option is in seconds and may have a fraction: 1.25 * 1000 = 1250.
    EXPECT_EQ(r.request.delayMilliseconds, 1250);
    EXPECT_EQ(r.request.form, OutputForm::Png);
    EXPECT_TRUE(r.request.overwrite);
    // Relative names are taken from the working folder, as they were given.
    EXPECT_EQ(r.request.output, QDir::current().absoluteFilePath("shot.PNG"));

    // The same kind of number in decimal; 4194307 is 0x400003.
    r = readCaptureRequest({{"capture", "window"}, {"window", "4194307"}});
    EXPECT_EQ(r.request.window, 4194307U);
    EXPECT_TRUE(r.request.output.isEmpty());
    EXPECT_FALSE(r.request.clipboard);

    r = readCaptureRequest({{"capture", "region"}, {"region", "10,20,30,40"}, {"output", "/tmp/x.Bmp"}});
    ASSERT_TRUE(r.complaint.isEmpty()) << r.complaint.toStdString();
    // The last two numbers are width and height, not a far corner: x runs from 10 to 39.
    EXPECT_EQ(r.request.region, QRect(10, 20, 30, 40));
    EXPECT_EQ(r.request.form, OutputForm::Bitmap);

    // Without --region or --window the user chooses on the screen; with them, not.
    EXPECT_FALSE(r.request.choose);
    for (const char* target : {"region", "window"}) {
        r = readCaptureRequest({{"capture", target}, {"output", "/tmp/x.png"}});
        ASSERT_TRUE(r.complaint.isEmpty()) << r.complaint.toStdString();
        EXPECT_TRUE(r.request.choose) << target;
    }
    // Asking for the inside is allowed while the window is still to be picked, though it is
    // refused for root and region.
    r = readCaptureRequest({{"capture", "window"}, {"inside", ""}});
    EXPECT_TRUE(r.complaint.isEmpty() && r.request.choose && r.request.inside);

    r = readCaptureRequest({{"capture", "active"}, {"clipboard", ""}});
    ASSERT_TRUE(r.complaint.isEmpty());
    EXPECT_EQ(r.request.target, CaptureTarget::Active);
    EXPECT_TRUE(r.request.clipboard);
    EXPECT_FALSE(r.request.pointer);

    r = readCaptureRequest({{"capture", "root"}, {"pointer", ""}});
    ASSERT_TRUE(r.complaint.isEmpty());
    EXPECT_TRUE(r.request.pointer);
    EXPECT_FALSE(r.request.holder);

    // With neither a file nor the clipboard named, the holder is accepted; the refusals above
    // cover both combinations.
    r = readCaptureRequest({{"capture", "root"}, {"holder", ""}});
    ASSERT_TRUE(r.complaint.isEmpty());
    EXPECT_TRUE(r.request.holder);
    EXPECT_TRUE(r.request.output.isEmpty());
}

}  // namespace
