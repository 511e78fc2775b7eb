// Painting the sky: the cube's triangles, the shared sample grid, the
// painters that colour each sample by the noise in its direction from the
// cube's centre, and where the drawn triangles take their texels. No GL here.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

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
    // one thread, so no two threads ever touch the same texel.
    const int drawn = std::min(static_cast<int>(triangles.size()), atlas.count);
    if (drawn > 16 || samples.size() > 0xfffff) {
        paintskyreference(atlas, triangles, samples);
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
    constexpr int rowsatatime = 4;
    std::atomic<int> nextrow{0};
    oneverycore([&](int, int) {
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
            for (std::uint8_t *at = atlas.pixels + y * row, *end = at + std::min(rowsatatime, atlas.height - y) * row;
                 at < end; at += 3) {
                const std::uint32_t mark = at[0] | at[1] << 8 | static_cast<std::uint32_t>(at[2]) << 16;
                if (mark == 0) continue;
                direction(triangles[mark >> 20], samples[(mark & 0xfffff) - 1], &dx[waiting], &dy[waiting],
                          &dz[waiting]);
                texel[waiting] = at;
                if (++waiting == block) colourblock();
            }
        }
        colourblock();
    }, threads);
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
