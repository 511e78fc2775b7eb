// Placeholder until the reader lands: every model is empty.
#include "models/wavefront.h"

Wavefront::Wavefront(const char*, const char*, float) : box{0, 0, 0, 0, 0, 0} {}
void Wavefront::draw() const {}
bool Wavefront::readmaterials(std::FILE*) { return false; }
void Wavefront::readgeometry(std::FILE*, float) {}
void Wavefront::loadfile(const char*, const char*, float) {}
