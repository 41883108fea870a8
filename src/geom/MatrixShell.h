#pragma once
// A current transform matrix with a save stack, optionally bound to a renderer that receives every
// change. Without a sink it is a plain transform object (screen <-> plan conversions, camera models).
#include <string>
#include <vector>

#include "geom/VectorMath.h"

namespace ulitsa {

// What a renderer implements to receive a shell's matrix. kind is the shell's transform kind.
class IMatrixSink {
 public:
  virtual ~IMatrixSink() = default;
  virtual void SetTransform(int kind, const TMatrix4& m) = 0;
};

class TMatrixShell {
 public:
  // Transform kinds, as the renderer numbers its world, view and projection matrices.
  static constexpr int WorldTransform = 256;
  static constexpr int ViewTransform = 2;
  static constexpr int ProjectionTransform = 3;
  // The save stack holds at most this many matrices.
  static constexpr int MaxStackDepth = 64;

  // current = identity, stack empty. Nothing is uploaded until the first change.
  explicit TMatrixShell(IMatrixSink* sink = nullptr, int kind = WorldTransform);
  virtual ~TMatrixShell() = default;

  // The name that starts the shell's error messages; a derived class returns its own.
  virtual std::string ClassName() const { return "TMatrixShell"; }

  IMatrixSink* Sink() const { return sink_; }
  void SetSink(IMatrixSink* sink) { sink_ = sink; }
  int Kind() const { return kind_; }
  bool IsIdentity() const { return isIdentity_; }
  // Number of saved matrices.
  int StackDepth() const { return top_ + 1; }

  // Copies m into current with every entry below 1e-7 in magnitude made exactly 0, and uploads it.
  void SetMatrix(const TMatrix4& m);
  TMatrix4 GetMatrix() const { return current_; }
  void LoadIdentity();
  // current = m x current (m acts on a point first), or current x m when post (m acts last).
  void MultMatrix(const TMatrix4& m, bool post);

  // The composing operations; post as in MultMatrix.
  void Perspective(bool post, double zNear, double zFar, double fov, double aspect);
  void Scale(bool post, double x, double y, double z);
  void Translate(bool post, double x, double y, double z);
  // Row-vector rotations: RotateX y' = y cos a + z sin a, z' = -y sin a + z cos a; RotateY
  // x' = x cos a - z sin a, z' = x sin a + z cos a; RotateZ x' = x cos a + y sin a, y' = -x sin a + y cos a.
  void RotateX(bool post, double a);
  void RotateY(bool post, double a);
  void RotateZ(bool post, double a);

  // Saves a copy of current; raises "<ClassName>.PushMatrix overflow" when 64 are already saved.
  void PushMatrix();
  // Restores the last saved matrix; raises "<ClassName>.PopMatrix overflow" when none is saved.
  void PopMatrix();
  // Forgets the saved matrices; current unchanged.
  void ClearStack() { top_ = -1; }

  // p = p x current (nothing for the identity).
  void TransformPoint(TXYZ& p) const;
  // As TransformPoint; behind becomes true when the point is behind the viewer (never cleared).
  void TransformPointChecked(TXYZ& p, bool& behind) const;
  // p = p x inverse(current); the inverse is computed on the first call after a change.
  void InverseTransformPoint(TXYZ& p) const;

  // Uploads m to the sink without changing current.
  void ApplyMatrix(const TMatrix4& m) const;

 private:
  IMatrixSink* sink_;
  int kind_;
  std::vector<TMatrix4> stack_;
  int top_ = -1;
  TMatrix4 current_;
  mutable TMatrix4 inverse_;
  mutable bool inverseValid_ = false;
  bool isIdentity_ = true;
};

}  // namespace ulitsa
