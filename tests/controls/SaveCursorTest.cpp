// ".save" shows the wait cursor while it saves; the cursor shown before comes back however the save ends.
#include "core/errors/ErrorConst.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <optional>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

bool crossCursorBack(void*)
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::CrossCursor;
}

} // namespace

TEST(SaveCursor, TheCursorShownBeforeComesBackHoweverTheSaveEnds)
{
    guiApplication();
    tRuntimeWorld w;
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    const struct {
        const char* text;
        std::optional<errorConst> error;
    } cases[] = {
        {".save \"clipboard", std::nullopt},
        {".save \"project.zbp", erNoSave},
        {".save [clipboard [pagebg bogus]]", erBadValue},
        {"(.save \"clipboard [nobody])", erNoObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_TRUE(serveUntil(crossCursorBack, nullptr, 2000));
        // Exactly one cursor pushed and taken back: ours is still the only one.
        QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    }
    QGuiApplication::restoreOverrideCursor();
}
