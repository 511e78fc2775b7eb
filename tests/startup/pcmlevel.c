/* Measures captured sound: 16-bit samples, as SDL's file-writing audio
 * driver writes them.
 *   pcmlevel FILE [SKIPBYTES]
 * prints the bytes measured, then the peak and the RMS level as fractions
 * of full scale. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* f = fopen(argv[1], "rb");
    if (!f) return 1;
    if (argc > 2) fseek(f, atol(argv[2]), SEEK_SET);
    short s[4096];
    size_t n, count = 0;
    double sum = 0;
    int peak = 0;
    while ((n = fread(s, sizeof s[0], 4096, f)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            int v = abs(s[i]);
            if (v > peak) peak = v;
            sum += (double)s[i] * s[i];
        }
        count += n;
    }
    fclose(f);
    printf("%zu %.4f %.4f\n", count * 2, peak / 32768.0, count ? sqrt(sum / count) / 32768.0 : 0.0);
    return 0;
}
