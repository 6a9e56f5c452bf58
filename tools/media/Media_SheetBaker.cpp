/*
 * Draws each sheet on a cairo surface of its own and writes it as a PNG, spreading the sheets over
 * several threads. The threads share a counter that hands out the next sheet and a flag that stops
 * them after a failure. Painters run on several threads at once with the same typefaces, so a
 * painter must not change shared state without a lock.
 */
#include "tools/media/Media_SheetBaker.h"

#include <cairo.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace Media {

Surface RenderSheet(const SheetPlan& sheet, const Typefaces& type)
{
    Surface surface = MakeSurface(sheet.Width(), sheet.Height());
    if (surface == nullptr)
        return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    for (int i = 0; i < sheet.frameCount; ++i) {
        const double left = double((i % sheet.columns) * sheet.frameWidth);
        const double top = double((i / sheet.columns) * sheet.frameHeight);
        // Cairo clips only ever intersect, so without the save and restore around each frame the
        // second cell's clip would be empty, and the translations would add up.
        cairo_save(cr);
        cairo_rectangle(cr, left, top, sheet.frameWidth, sheet.frameHeight);
        cairo_clip(cr);
        cairo_translate(cr, left + sheet.frameWidth * 0.5, top + sheet.frameHeight * 0.5);
        Frame frame;
        frame.cr = cr;
        frame.width = sheet.frameWidth;
        frame.height = sheet.frameHeight;
        frame.figure = sheet.figure;
        frame.index = i;
        frame.count = sheet.frameCount;
        frame.type = &type;
        sheet.art->paint(frame);
        cairo_restore(cr);
    }
    // An error sticks to a cairo context, so one look after the loop covers every frame; it has to
    // come before the destroy.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    return drawn ? std::move(surface) : nullptr;
}

int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(CPU_COUNT(&set), 1);
}

bool BakeSheets(const std::vector<SheetPlan>& sheets, const Typefaces& type, const std::string& folder, int threads,
                std::string& error)
{
    // The largest sheets first, so that no thread starts a large one when the others are done.
    std::vector<const SheetPlan*> order;
    for (const SheetPlan& sheet : sheets)
        order.push_back(&sheet);
    std::sort(order.begin(), order.end(), [](const SheetPlan* a, const SheetPlan* b) {
        return std::int64_t(a->Width()) * a->Height() > std::int64_t(b->Width()) * b->Height();
    });
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    const auto work = [&] {
        // Each index goes to one thread. After a failure no further sheet is started, but those in
        // progress are finished.
        for (std::size_t i = next++; i < order.size() && !failed; i = next++) {
            const SheetPlan& sheet = *order[i];
            std::string reason;
            Surface surface = RenderSheet(sheet, type);
            if (surface == nullptr)
                reason = "cannot draw the sheet " + sheet.name;
            else if (WritePng(surface.get(), folder + "/" + sheet.name + ".png", reason))
                continue;
            const std::lock_guard<std::mutex> lock(errorLock);
            // The exchange returns the old value, so only the first failure sets the reason.
            if (!failed.exchange(true))
                error = reason;
        }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: 4 threads for 10 sheets start 3.
    for (int t = 1; t < std::clamp(threads, 1, int(order.size())); ++t)
        pool.emplace_back(work);
    work();
    // The workers refer to this function's locals, so all must end before it returns.
    for (std::thread& thread : pool)
        thread.join();
    return !failed;
}

}  // namespace Media
