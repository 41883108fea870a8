/*
 * Keeps a current 4x4 transform for row vectors and passes it to an optional sink. The composing
 * calls each build one matrix and go through MultMatrix to SetMatrix, which alone changes current_
 * after construction, so the cleanup, identity flag, stale inverse and upload stay in step.
 * PopMatrix takes the same path, while PushMatrix only copies.
 */
#include "geom/MatrixShell.h"

#include <cmath>

#include "base/Error.h"

namespace ulitsa {

namespace {
// Entries smaller than this are rounding noise of rotations and become exactly 0.
constexpr double kMatrixZero = 1e-7;
}  // namespace

TMatrixShell::TMatrixShell(IMatrixSink* sink, int kind)
    : sink_(sink), kind_(kind), current_(IdentityMatrix()), inverse_(IdentityMatrix()) {}

void TMatrixShell::SetMatrix(const TMatrix4& m) {
  current_ = m;
  for (double& v : current_.m)
    if (std::fabs(v) < kMatrixZero) v = 0;
  inverseValid_ = false;
  // Tested after the cleanup, so off-diagonal rounding noise does not hide an identity; the
  // diagonal must still be exactly 1.
  isIdentity_ = current_ == IdentityMatrix();
  if (sink_) sink_->SetTransform(kind_, current_);
}

void TMatrixShell::LoadIdentity() { SetMatrix(IdentityMatrix()); }

void TMatrixShell::MultMatrix(const TMatrix4& m, bool post) {
  SetMatrix(post ? MatrixMultiply(current_, m) : MatrixMultiply(m, current_));
}

void TMatrixShell::Perspective(bool post, double zNear, double zFar, double fov, double aspect) {
  TMatrix4 p;
  p(0, 0) = 1 / std::tan(fov / 2);
  p(1, 1) = p(0, 0) * aspect;
  // With w = z, depth runs from 0 at zNear to 1 at zFar: for 1 and 101 the entries are 1.01 and
  // -1.01, and z = 101 gives (102.01 - 1.01) / 101 = 1.
  p(2, 2) = zFar / (zFar - zNear);
  p(3, 2) = -p(2, 2) * zNear;
  p(2, 3) = 1;
  MultMatrix(p, post);
}

void TMatrixShell::Scale(bool post, double x, double y, double z) {
  TMatrix4 s;
  s(0, 0) = x;
  s(1, 1) = y;
  s(2, 2) = z;
  s(3, 3) = 1;
  MultMatrix(s, post);
}

void TMatrixShell::Translate(bool post, double x, double y, double z) {
  TMatrix4 t = IdentityMatrix();
  t(3, 0) = x;
  t(3, 1) = y;
  t(3, 2) = z;
  MultMatrix(t, post);
}

namespace {
// The rotation in the plane of axes i and j: m_ii = m_jj = cos a, m_ji = sin a, m_ij = -sin a.
TMatrix4 AxisRotation(int i, int j, double a) {
  TMatrix4 r = IdentityMatrix();
  const double c = std::cos(a), s = std::sin(a);
  r(i, i) = c;
  r(j, j) = c;
  r(j, i) = s;
  r(i, j) = -s;
  return r;
}
}  // namespace

void TMatrixShell::RotateX(bool post, double a) { MultMatrix(AxisRotation(1, 2, a), post); }
// The axes go in cyclic order, (2, 0) and not (0, 2), which would reverse the turn.
void TMatrixShell::RotateY(bool post, double a) { MultMatrix(AxisRotation(2, 0, a), post); }
void TMatrixShell::RotateZ(bool post, double a) { MultMatrix(AxisRotation(0, 1, a), post); }

void TMatrixShell::PushMatrix() {
  if (top_ >= MaxStackDepth - 1) throw EUlitsaError(ClassName() + ".PushMatrix overflow");
  // top_ is the last saved index, -1 when empty, so the next slot needs top_ + 2 entries.
  if (static_cast<int>(stack_.size()) < top_ + 2) stack_.resize(top_ + 2);
  ++top_;
  stack_[top_] = current_;
}

void TMatrixShell::PopMatrix() {
  if (top_ < 0) throw EUlitsaError(ClassName() + ".PopMatrix overflow");
  SetMatrix(stack_[top_]);
  --top_;
}

void TMatrixShell::TransformPoint(TXYZ& p) const {
  if (!isIdentity_) p = TransformXYZ(current_, p);
}

void TMatrixShell::TransformPointChecked(TXYZ& p, bool& behind) const {
  if (!isIdentity_) p = TransformXYZChecked(current_, p, behind);
}

void TMatrixShell::InverseTransformPoint(TXYZ& p) const {
  if (isIdentity_) return;
  if (!inverseValid_) {
    inverse_ = MatrixInverse(current_);
    inverseValid_ = true;
  }
  p = TransformXYZ(inverse_, p);
}

void TMatrixShell::ApplyMatrix(const TMatrix4& m) const {
  if (sink_) sink_->SetTransform(kind_, m);
}

}  // namespace ulitsa
