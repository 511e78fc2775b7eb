// Painting the sky: the cube's triangles, the shared sample grid, the
// painters that colour each sample by the noise in its direction from the
// cube's centre, the mend of texels no sample reached, and where the drawn
// triangles take their texels. No GL here.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

#include "backdrop/noise.h"
#include "backdrop/skycube.h"

namespace {

// The cube, two triangles per face. Vertices 0 and 1 of both triangles of a
// face are the ends of one diagonal; each normal points out of the cube.
struct Corner {
    float x, y, z;
};
struct Facet {
    Corner v0, v1, v2, normal;
};
const Facet facets[12] = {
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, -1}},
    {{0, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 0, 1}},  {{0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {0, 0, 1}},
    {{0, 1, 1}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}},  {{0, 1, 1}, {1, 1, 0}, {1, 1, 1}, {0, 1, 0}},
    {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, -1, 0}}, {{0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, -1, 0}},
    {{1, 1, 0}, {1, 0, 1}, {1, 0, 0}, {1, 0, 0}},  {{1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {1, 0, 0}},
    {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {-1, 0, 0}},
};

Vector at(const Corner& c) { return buildvector(c.x, c.y, c.z); }

// The direction from the cube's centre to one sample's point of a triangle,
// the point on which the sky's colour depends. Sums and products in double
// precision, rounded to single precision where the steps below keep a value;
// both painters use this, so they agree to the bit.
void direction(const Triangle& t, const Vector& w, float* dx, float* dy, float* dz) {
    float d[3];
    for (int k = 0; k < 3; ++k) {
        const float firsttwo = static_cast<float>(static_cast<double>(t.vertex[0][k]) * w[0] +
                                                  static_cast<double>(t.vertex[1][k]) * w[1]);
        const float point = static_cast<float>(firsttwo + static_cast<double>(t.vertex[2][k]) * w[2]);
        d[k] = point - 0.5f;
    }
    // On and near the cube the length is at least 0.5: no division by zero.
    const double squares = static_cast<double>(d[0]) * d[0] + static_cast<double>(d[1]) * d[1] +
                           static_cast<double>(d[2]) * d[2];
    const float length = static_cast<float>(std::sqrt(squares));
    *dx = d[0] / length;
    *dy = d[1] / length;
    *dz = d[2] / length;
}

// Runs work(part, parts) for every part, one part per core (or as many
// parts as asked for), this thread taking part 0. A part whose thread
// cannot be started runs here too.
template <typename Work>
void oneverycore(Work work, int asked = 0) {
    const int parts = asked > 0 ? std::min(asked, 16)
                                : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    std::vector<std::thread> helpers;
    std::vector<int> leftover;
    for (int part = 1; part < parts; ++part) {
        try {
            helpers.emplace_back(work, part, parts);
        } catch (const std::system_error&) {
            leftover.push_back(part);
        }
    }
    work(0, parts);
    for (int part : leftover) work(part, parts);
    for (auto& helper : helpers) helper.join();
}

// The texel columns [*first, *last] in texel row `row` that the triangle
// with the corners (x[k], y[k]), in texels, reaches: those whose square,
// edges included, holds a point of it. The part of the triangle within the
// row is convex, so its leftmost and rightmost points are corners inside the
// row or crossings of its edges with the row's top and bottom lines. Empty
// (*first > *last) when the triangle misses the row.
void rowspan(const double x[3], const double y[3], int row, int* first, int* last) {
    const double top = row, bottom = row + 1.0;
    double left = HUGE_VAL, right = -HUGE_VAL;
    const auto take = [&](double at) {
        left = std::min(left, at);
        right = std::max(right, at);
    };
    for (int k = 0; k < 3; ++k) {
        if (y[k] >= top && y[k] <= bottom) take(x[k]);
        const int n = (k + 1) % 3;
        if (y[k] == y[n]) continue;
        for (const double line : {top, bottom})
            if (line >= std::min(y[k], y[n]) && line <= std::max(y[k], y[n]))
                take(x[k] + (line - y[k]) * (x[n] - x[k]) / (y[n] - y[k]));
    }
    if (!(left <= right)) {
        *first = 1;
        *last = 0;
        return;
    }
    // Column c spans [c, c + 1]: it reaches left when c + 1 >= left.
    *first = static_cast<int>(std::ceil(left)) - 1;
    *last = static_cast<int>(std::floor(right));
}

bool unpainted(const std::uint8_t* texel) { return (texel[0] | texel[1] | texel[2]) == 0; }

// Where the drawn triangles reach, row by row: the column spans of all rows
// in one list, row y's from spans[start[y]] up to, not including,
// spans[start[y + 1]].
struct Reach {
    struct Span {
        int first, last;
    };
    std::vector<Span> spans;
    std::vector<int> start;
};

Reach drawnreach(const TextureManager& atlas, int drawn) {
    std::vector<std::pair<int, Reach::Span>> found;  // row, span
    for (int i = 0; i < std::min(drawn, atlas.count); ++i) {
        float s[3], t[3];
        insettexcoords(atlas, i, s, t);
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = static_cast<double>(s[k]) * atlas.width;
            y[k] = static_cast<double>(t[k]) * atlas.height;
        }
        const double top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
        const double left = std::min({x[0], x[1], x[2]}), right = std::max({x[0], x[1], x[2]});
        // Places lie in the image; a triangle that does not would only
        // overflow the conversions below.
        if (!(top > -1 && bottom < atlas.height + 1.0 && left > -1 && right < atlas.width + 1.0)) continue;
        const int firstrow = std::max(0, static_cast<int>(std::ceil(top)) - 1);
        const int lastrow = std::min(atlas.height - 1, static_cast<int>(std::floor(bottom)));
        for (int row = firstrow; row <= lastrow; ++row) {
            int first, last;
            rowspan(x, y, row, &first, &last);
            first = std::max(first, 0);
            last = std::min(last, atlas.width - 1);
            if (first <= last) found.push_back({row, {first, last}});
        }
    }
    Reach reach;
    reach.start.assign(static_cast<std::size_t>(atlas.height) + 1, 0);
    for (const auto& [row, span] : found) ++reach.start[row + 1];
    for (int y = 0; y < atlas.height; ++y) reach.start[y + 1] += reach.start[y];
    reach.spans.resize(found.size());
    std::vector<int> next(reach.start.begin(), reach.start.end() - 1);
    for (const auto& [row, span] : found) reach.spans[next[row]++] = span;
    return reach;
}

// Notes a texel, as y * width + x, that no sample painted when a drawn
// triangle reaches it.
void notehole(const Reach& reach, int width, int texel, std::vector<int>& holes) {
    const int row = texel / width, x = texel % width;
    for (int k = reach.start[row]; k < reach.start[row + 1]; ++k)
        if (x >= reach.spans[k].first && x <= reach.spans[k].last) {
            holes.push_back(texel);
            return;
        }
}

// Gives each hole, a texel as y * width + x, the mean of its painted side
// neighbours, or failing those of its painted corner neighbours, rounded to
// the nearest: the mean of sky colours is a sky colour. A hole with no
// painted neighbour waits for a later round, when mended neighbours count as
// painted; the colours of a round are all worked out before any is written,
// so the result does not hang on the order of the holes.
void fillholes(TextureManager& atlas, std::vector<int> holes) {
    std::sort(holes.begin(), holes.end());
    holes.erase(std::unique(holes.begin(), holes.end()), holes.end());
    const int sides[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    const int corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    std::vector<std::pair<int, Color>> mended;
    while (!holes.empty()) {
        mended.clear();
        std::vector<int> waiting;
        for (const int hole : holes) {
            const int hx = hole % atlas.width, hy = hole / atlas.width;
            int sum[3] = {0, 0, 0}, n = 0;
            for (const auto* ring : {sides, corners}) {
                for (int k = 0; k < 4; ++k) {
                    const int nx = hx + ring[k][0], ny = hy + ring[k][1];
                    if (nx < 0 || ny < 0 || nx >= atlas.width || ny >= atlas.height) continue;
                    const std::uint8_t* at = atlas.pixels + (static_cast<std::size_t>(ny) * atlas.width + nx) * 3;
                    if (unpainted(at)) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += at[c];
                    ++n;
                }
                if (n > 0) break;
            }
            if (n == 0) {
                waiting.push_back(hole);
                continue;
            }
            Color mean;
            mean.r = static_cast<std::uint8_t>((sum[0] + n / 2) / n);
            mean.g = static_cast<std::uint8_t>((sum[1] + n / 2) / n);
            mean.b = static_cast<std::uint8_t>((sum[2] + n / 2) / n);
            mended.push_back({hole, mean});
        }
        if (mended.empty()) break;  // nothing painted anywhere near: left as it is
        for (const auto& [hole, colour] : mended) atlas.setcolor(hole % atlas.width, hole / atlas.width, colour);
        holes = std::move(waiting);
    }
}

}  // namespace

std::vector<Triangle> buildskytriangles() {
    std::vector<Triangle> triangles;
    for (const Facet& f : facets) {
        Triangle t(at(f.v0), at(f.v1), at(f.v2));
        t.setnormal(f.normal.x, f.normal.y, f.normal.z);
        triangles.push_back(t);
    }
    return triangles;
}

std::vector<Vector> buildskysamples() {
    // The step, 0.0029 of the reference triangle, is 0.98 texel along a leg
    // of a place, so a triangle's samples fall less than a texel apart. The
    // sums are rounded to single precision and compared in double precision;
    // 0.01 of margin beyond the diagonal and the top row covers the seams.
    const auto step = [](float v) { return static_cast<float>(v + 0.0029); };
    // The rows first, each with its place in the list; then the rows' weights,
    // shared out among the cores. A point's weights depend on nothing but
    // the point, so the list is the same as if made in one go.
    struct Row {
        float y;
        int first;
    };
    std::vector<Row> rows;
    int total = 0;
    for (float y = 0; y <= 1.01; y = step(y)) {
        rows.push_back({y, total});
        for (float x = 0; x <= y + 0.01; x = step(x)) ++total;
    }
    std::vector<Vector> samples(static_cast<std::size_t>(total));
    oneverycore([&](int part, int parts) {
        // Every parts-th row, as rows grow longer toward the top.
        for (std::size_t r = part; r < rows.size(); r += parts) {
            const float y = rows[r].y;
            Vector* at = &samples[rows[r].first];
            for (float x = 0; x <= y + 0.01; x = step(x)) {
                float a, b, c;
                barycent(0, 0, 0, 1, 1, 1, x, y, &a, &b, &c);
                *at++ = buildvector(a, b, c);
            }
        }
    });
    return samples;
}

void paintskyreference(TextureManager& atlas, const std::vector<Triangle>& triangles,
                       const std::vector<Vector>& samples) {
    for (int i = 0; i < static_cast<int>(triangles.size()); ++i)
        for (const Vector& w : samples) {
            float dx, dy, dz;
            direction(triangles[i], w, &dx, &dy, &dz);
            atlas.setcolor(i, w[0], w[1], w[2], procmap(dx, dy, dz));
        }
}

void paintsky(TextureManager& atlas, const std::vector<Triangle>& triangles, const std::vector<Vector>& samples,
              int threads) {
    // Only the last write to a texel shows. So first, in painting order, each
    // texel under a sample is marked with that sample; the mark of the last
    // one stays. The marks live in the image itself: 24 bits per texel hold
    // the triangle (high 4 bits) and the sample's place in the list plus one
    // (low 20 bits), so 0 still means untouched. Then the colours of just the
    // marked samples are worked out on every core, each row of the image by
    // one thread, so no two threads ever touch the same texel. The unmarked
    // texels that drawing would show are noted on the way and mended last.
    const int drawn = std::min(static_cast<int>(triangles.size()), atlas.count);
    if (drawn > 16 || samples.size() > 0xfffff) {
        paintskyreference(atlas, triangles, samples);
        mendsky(atlas, drawn);
        return;
    }
    for (int i = 0; i < drawn; ++i) {
        const TextureManager::Corners corners = atlas.corners(i);
        std::uint32_t mark = static_cast<std::uint32_t>(i) << 20;
        for (const Vector& w : samples) {
            ++mark;
            const int texel = atlas.texelunder(corners, w[0], w[1], w[2]);
            if (texel < 0) continue;
            std::uint8_t* at = atlas.pixels + static_cast<std::size_t>(texel) * 3;
            at[0] = static_cast<std::uint8_t>(mark);
            at[1] = static_cast<std::uint8_t>(mark >> 8);
            at[2] = static_cast<std::uint8_t>(mark >> 16);
        }
    }
    const Reach reach = drawnreach(atlas, drawn);
    std::vector<int> holes[16];  // found by each part
    constexpr int rowsatatime = 4;
    std::atomic<int> nextrow{0};
    oneverycore([&](int part, int) {
        // Directions are worked out a block at a time, then their colours:
        // each is a long chain of dependent steps, and a block of them side
        // by side keeps the processor busy where one chain would stall it.
        constexpr int block = 64;
        std::uint8_t* texel[block];
        float dx[block], dy[block], dz[block];
        int waiting = 0;
        const auto colourblock = [&] {
            for (int k = 0; k < waiting; ++k) {
                const Color c = procmap(dx[k], dy[k], dz[k]);
                texel[k][0] = c.r;
                texel[k][1] = c.g;
                texel[k][2] = c.b;
            }
            waiting = 0;
        };
        // Rows are handed out a few at a time to whichever thread asks: the
        // painted rows are not spread evenly over the image, and the threads
        // do not run equally fast.
        const std::size_t row = static_cast<std::size_t>(atlas.width) * 3;
        for (int y = nextrow.fetch_add(rowsatatime); y < atlas.height; y = nextrow.fetch_add(rowsatatime)) {
            const int rows = std::min(rowsatatime, atlas.height - y);
            const bool reached = reach.start[y] < reach.start[y + rows];
            for (std::uint8_t *at = atlas.pixels + y * row, *end = at + rows * row; at < end; at += 3) {
                const std::uint32_t mark = at[0] | at[1] << 8 | static_cast<std::uint32_t>(at[2]) << 16;
                if (mark == 0) {
                    if (reached) notehole(reach, atlas.width, static_cast<int>((at - atlas.pixels) / 3), holes[part]);
                    continue;
                }
                direction(triangles[mark >> 20], samples[(mark & 0xfffff) - 1], &dx[waiting], &dy[waiting],
                          &dz[waiting]);
                texel[waiting] = at;
                if (++waiting == block) colourblock();
            }
        }
        colourblock();
    }, threads);
    for (int part = 1; part < 16; ++part) holes[0].insert(holes[0].end(), holes[part].begin(), holes[part].end());
    fillholes(atlas, std::move(holes[0]));
}

void mendsky(TextureManager& atlas, int drawn) {
    const Reach reach = drawnreach(atlas, drawn);
    std::vector<int> holes;
    for (int y = 0; y < atlas.height; ++y)
        for (int k = reach.start[y]; k < reach.start[y + 1]; ++k)
            for (int x = reach.spans[k].first; x <= reach.spans[k].last; ++x)
                if (unpainted(atlas.pixels + (static_cast<std::size_t>(y) * atlas.width + x) * 3))
                    holes.push_back(y * atlas.width + x);
    fillholes(atlas, std::move(holes));
}

void insettexcoords(const TextureManager& atlas, int i, float s[3], float t[3]) {
    const float u[3] = {atlas.getu0(i), atlas.getu1(i), atlas.getu2(i)};
    const float v[3] = {atlas.getv0(i), atlas.getv1(i), atlas.getv2(i)};
    const float cs = (u[0] + u[1] + u[2]) / 3;
    const float ct = (v[0] + v[1] + v[2]) / 3;
    const float k = 0.9925f, m = 1 - k;
    for (int j = 0; j < 3; ++j) {
        s[j] = static_cast<float>(static_cast<double>(u[j]) * k + static_cast<double>(m) * cs);
        t[j] = static_cast<float>(static_cast<double>(v[j]) * k + static_cast<double>(m) * ct);
    }
}
