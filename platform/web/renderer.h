// What the page's renderer files share: the model-view matrix as the game's
// calls leave it, and the matrix arithmetic that lighting needs of it.
#pragma once

// The current model-view matrix, sixteen floats in column order.
const float* currentmodelview();

// The matrix that carries normals to where lighting is reckoned: the
// transpose of the inverse of the whole 4 by 4 model-view (the frame's
// perspective sits in it), upper 3 by 3, nine floats in column order.
// The identity where the matrix has no inverse.
void normalmatrix(const float* modelview, float out[9]);

// A point (w 1) taken through a matrix, as a light's position is.
void transformpoint(const float* m, const float in[4], float out[4]);
