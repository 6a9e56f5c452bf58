-- bench_sprites' scene drawn by LÖVE: count 64 × 64 cells of the generated test sheet at the positions, frames and
-- flips bench_sprites gives them, in a 1024 × 768 window, unrotated at scale 1, with linear filtering and no
-- mipmaps. Each frame clears, draws every sprite and reads a pixel back, which waits for the drawing as
-- bench_sprites' glFinish does.
--
-- love bench/love/sprites <sheet.png> <count> <frames> [<cell width> <cell height> <columns> <rows>]
-- (the cells default to the test sheet's 64 × 64 in 4 × 4)
-- Prints "love_ms_per_frame <wall> cpu <cpu>", medians over the frames in milliseconds, and quits.

local width, height = 1024, 768
local cellWidth, cellHeight, columns, rows = 64, 64, 4, 4

-- bench_sprites' placement sequence: state = state * 1664525 + 1013904223 (mod 2^32), values state >> 8. The
-- product stays below 2^53, so doubles hold it exactly.
local state = 12345
local function nextValue()
    state = (state * 1664525 + 1013904223) % 4294967296
    return math.floor(state / 256)
end
local function unit()
    return (nextValue() % 10000) / 10000
end

function love.run()
    local sheetPath, count, frames = arg[2], tonumber(arg[3]), tonumber(arg[4])
    if arg[8] then
        cellWidth, cellHeight, columns, rows = tonumber(arg[5]), tonumber(arg[6]), tonumber(arg[7]), tonumber(arg[8])
    end
    local frameCount = columns * rows
    local file = assert(io.open(sheetPath, "rb"))
    local bytes = file:read("*a")
    file:close()
    local sheet = love.graphics.newImage(love.filesystem.newFileData(bytes, "sheet.png"))
    sheet:setFilter("linear", "linear")

    local quads = {}
    for frame = 0, frameCount - 1 do
        quads[frame] = love.graphics.newQuad((frame % columns) * cellWidth, math.floor(frame / columns) * cellHeight,
                                             cellWidth, cellHeight, sheet:getDimensions())
    end
    -- World coordinates (origin at the window's centre, y up) to the window's (origin top left, y down).
    local sprites = {}
    for i = 1, count do
        local x = (unit() - 0.5) * (width - cellWidth)
        local y = (unit() - 0.5) * (height - cellHeight)
        local frame = nextValue() % frameCount
        local flipHorizontal = nextValue() % 2 == 0
        local flipVertical = nextValue() % 4 == 0
        sprites[i] = {width / 2 + x, height / 2 - y, quads[frame], flipHorizontal and -1 or 1, flipVertical and -1 or 1}
    end

    -- Reading a pixel of a small canvas after drawing waits for the window's drawing too: the driver finishes its
    -- work in order.
    local probe = love.graphics.newCanvas(1, 1)
    local function frame()
        love.graphics.clear(0, 0, 0, 1)
        for i = 1, count do
            local s = sprites[i]
            love.graphics.draw(sheet, s[3], s[1], s[2], 0, s[4], s[5], cellWidth / 2, cellHeight / 2)
        end
        love.graphics.setCanvas(probe)
        love.graphics.clear(0, 0, 0, 1)
        love.graphics.setCanvas()
        probe:newImageData(1, 1, 0, 0, 1, 1)
    end

    frame()  -- warm-up: shaders compiled, buffers at their size
    -- Wall and CPU time (os.clock: the process's CPU time, llvmpipe's threads included) per frame.
    local walls, cpus = {}, {}
    for i = 1, frames do
        local start, startCpu = love.timer.getTime(), os.clock()
        frame()
        walls[i] = (love.timer.getTime() - start) * 1000
        cpus[i] = (os.clock() - startCpu) * 1000
    end
    table.sort(walls)
    table.sort(cpus)
    local middle = math.floor((frames + 1) / 2)
    print(string.format("love_ms_per_frame %.3f cpu %.3f", walls[middle], cpus[middle]))
    io.stdout:flush()
    return function() return 0 end
end
