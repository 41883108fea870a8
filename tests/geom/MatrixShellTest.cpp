#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "geom/MatrixShell.h"
#include "geom/VectorMath.h"

using namespace ulitsa;

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const TXYZ& actual, const TXYZ& expected, double tol, const char* what = "") {
  EXPECT_NEAR(actual.X, expected.X, tol) << what;
  EXPECT_NEAR(actual.Y, expected.Y, tol) << what;
  EXPECT_NEAR(actual.Z, expected.Z, tol) << what;
}

// How far a x b is from the identity, each entry measured against the size of the terms that make it
// (survey-scale translations make some entries of a product sums of terms of 10^8).
double ProductDeviationFromIdentity(const TMatrix4& a, const TMatrix4& b) {
  const TMatrix4 r = MatrixMultiply(a, b);
  double worst = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double terms = 0;
      for (int k = 0; k < 4; ++k) terms += std::fabs(a(i, k) * b(k, j));
      const double err = std::fabs(r(i, j) - (i == j ? 1.0 : 0.0));
      worst = std::max(worst, err / std::max(terms, 1.0));
    }
  return worst;
}

TMatrix4 Translation(double x, double y, double z) {
  TMatrixShell s;
  s.Translate(false, x, y, z);
  return s.GetMatrix();
}

template <class F>
void ExpectErrorText(F&& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no error, expected: " << text;
  } catch (const EUlitsaError& e) {
    EXPECT_STREQ(e.what(), text);
  }
}

class RecordingSink : public IMatrixSink {
 public:
  void SetTransform(int kind, const TMatrix4& m) override { calls.emplace_back(kind, m); }
  std::vector<std::pair<int, TMatrix4>> calls;
};

// A camera standing at survey coordinates, looking along its heading, tilted a little, with a perspective.
// RotateZ by the heading turns the plan clockwise, so a plan offset RotateXY(v, heading) from the eye
// appears as v in the camera's frame; v.Y > 0 is ahead.
TMatrix4 SurveyCamera(TXYZ eye, double heading, TMatrixShell& s) {
  s.LoadIdentity();
  s.Translate(true, -eye.X, -eye.Y, -eye.Z);
  s.RotateZ(true, heading);
  s.RotateX(true, -(kPi / 2 - 0.1));  // camera z (depth) along the plan's y
  s.Perspective(true, 0.5, 1000, 1.0, 1.3);
  return s.GetMatrix();
}

}  // namespace

// ---- free matrix functions ----

TEST(Matrix, MultiplyComposesLeftFirstForRowVectors) {
  TMatrixShell s;
  s.Scale(false, 2, 3, 4);
  const TMatrix4 scale = s.GetMatrix();
  const TMatrix4 shift = Translation(1, 10, 100);
  // p x (shift x scale): shifted, then scaled.
  ExpectNear(TransformXYZ(MatrixMultiply(shift, scale), MakeXYZ(1, 1, 1)), MakeXYZ(4, 33, 404), 0);
  ExpectNear(TransformXYZ(MatrixMultiply(scale, shift), MakeXYZ(1, 1, 1)), MakeXYZ(3, 13, 104), 0);
  EXPECT_EQ(MatrixMultiply(IdentityMatrix(), shift), shift);
}

TEST(Matrix, TransformDividesByWAndReportsPointsBehind) {
  ExpectNear(TransformXYZ(Translation(6543210, 543210, 5), MakeXYZ(0.25, -0.5, 1)), MakeXYZ(6543210.25, 543209.5, 6),
             0);
  TMatrixShell s;
  s.Perspective(false, 1, 101, kPi / 2, 2);
  const TMatrix4 p = s.GetMatrix();
  bool behind = false;
  ExpectNear(TransformXYZChecked(p, MakeXYZ(3, 1, 3), behind), MakeXYZ(1, 2.0 / 3, 2.02 / 3), 1e-12);
  EXPECT_FALSE(behind);
  TransformXYZChecked(p, MakeXYZ(3, 1, -3), behind);
  EXPECT_TRUE(behind);
  TransformXYZChecked(p, MakeXYZ(3, 1, 3), behind);  // a point in front does not clear it
  EXPECT_TRUE(behind);
}

TEST(Matrix, InverseOfRandomAffineAtSurveyScale) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> angle(-kPi, kPi), scale(0.1, 10), far(1e5, 1e7), near(-50, 50);
  for (int n = 0; n < 50; ++n) {
    TMatrixShell s;
    s.RotateX(true, angle(rng));
    s.RotateY(true, angle(rng));
    s.RotateZ(true, angle(rng));
    s.Scale(true, scale(rng), scale(rng), -scale(rng));
    const TXYZ t = MakeXYZ(far(rng), far(rng), near(rng));
    s.Translate(true, t.X, t.Y, t.Z);
    const TMatrix4 m = s.GetMatrix();
    const TMatrix4 inv = MatrixInverse(m);
    EXPECT_LT(ProductDeviationFromIdentity(m, inv), 1e-13) << n;
    EXPECT_LT(ProductDeviationFromIdentity(inv, m), 1e-13) << n;
    // Points near the street go there and back to well under a millimetre.
    const TXYZ p = MakeXYZ(near(rng), near(rng), near(rng));
    ExpectNear(TransformXYZ(inv, TransformXYZ(m, p)), p, 1e-7);
  }
}

TEST(Matrix, InverseOfProjectiveMatrices) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(-1, 1), far(1e5, 1e7), heading(0, 2 * kPi);
  // Whole camera matrices (view x projection) of cameras standing on survey-scale streets.
  for (int n = 0; n < 20; ++n) {
    TMatrixShell s;
    const TXYZ eye = MakeXYZ(far(rng), far(rng), 2.5);
    const double h = heading(rng);
    const TMatrix4 m = SurveyCamera(eye, h, s);
    const TMatrix4 inv = MatrixInverse(m);
    for (const TXYZ& off : {MakeXYZ(3, 40, -2.5), MakeXYZ(-7, 15, 0), MakeXYZ(20, -30, 1)}) {
      const TXYZ p = eye + RotateXY(off, h);
      bool behind = false;
      const TXYZ screen = TransformXYZChecked(m, p, behind);
      EXPECT_EQ(behind, off.Y < 0);
      ExpectNear(TransformXYZ(inv, screen), p, 1e-6, "camera round trip");
    }
  }
  // Fully random matrices.
  for (int n = 0; n < 50; ++n) {
    TMatrix4 m;
    for (double& v : m.m) v = unit(rng);
    EXPECT_LT(ProductDeviationFromIdentity(m, MatrixInverse(m)), 1e-13) << n;
  }
  // A bare projection sends the origin to w = 0; it still inverts.
  TMatrixShell s;
  s.Perspective(false, 0.5, 1000, 1.0, 1.3);
  const TMatrix4 p = s.GetMatrix();
  EXPECT_EQ(p(3, 3), 0);
  EXPECT_LT(ProductDeviationFromIdentity(p, MatrixInverse(p)), 1e-12);
}

TEST(Matrix, SingularInverseIsIdentity) {
  TMatrix4 m = IdentityMatrix();
  m(2, 2) = 0;
  m(3, 2) = 0;
  EXPECT_EQ(MatrixInverse(m), IdentityMatrix());
  EXPECT_EQ(MatrixInverse(TMatrix4{}), IdentityMatrix());
  m = Translation(5e6, 5e5, 0);
  m(0, 0) = m(1, 0) = m(2, 0) = m(3, 0) = 0;  // the whole first column gone
  EXPECT_EQ(MatrixInverse(m), IdentityMatrix());
}

// ---- the shell ----

TEST(MatrixShell, RotationDirectionsForRowVectors) {
  struct Case {
    const char* what;
    void (TMatrixShell::*rotate)(bool, double);
    TXYZ p, expected;
  };
  const Case cases[] = {
      {"X turns y to -z", &TMatrixShell::RotateX, MakeXYZ(0, 1, 0), MakeXYZ(0, 0, -1)},
      {"X turns z to y", &TMatrixShell::RotateX, MakeXYZ(0, 0, 1), MakeXYZ(0, 1, 0)},
      {"Y turns x to z", &TMatrixShell::RotateY, MakeXYZ(1, 0, 0), MakeXYZ(0, 0, 1)},
      {"Y turns z to -x", &TMatrixShell::RotateY, MakeXYZ(0, 0, 1), MakeXYZ(-1, 0, 0)},
      {"Z turns x to -y", &TMatrixShell::RotateZ, MakeXYZ(1, 0, 0), MakeXYZ(0, -1, 0)},
      {"Z turns y to x", &TMatrixShell::RotateZ, MakeXYZ(0, 1, 0), MakeXYZ(1, 0, 0)},
  };
  for (const Case& k : cases) {
    TMatrixShell s;
    (s.*k.rotate)(false, kPi / 2);
    TXYZ p = k.p;
    s.TransformPoint(p);
    // cos(pi/2) is below 1e-7 and was made exactly 0.
    EXPECT_TRUE(SameXYZ(p, k.expected)) << k.what << ": " << p.X << " " << p.Y << " " << p.Z;
  }
  TMatrixShell s;
  s.RotateZ(false, 0.3);
  TXYZ p = MakeXYZ(2, 1, 7);
  s.TransformPoint(p);
  ExpectNear(p, MakeXYZ(2 * std::cos(0.3) + std::sin(0.3), -2 * std::sin(0.3) + std::cos(0.3), 7), 1e-15);
}

TEST(MatrixShell, PostComposesAfterThePresentTransform) {
  TMatrixShell pre, post;
  for (TMatrixShell* s : {&pre, &post}) s->Translate(false, 10, 0, 0);
  pre.Scale(false, 2, 2, 2);  // scale acts first, then the translation
  post.Scale(true, 2, 2, 2);  // translation first, then the scale
  TXYZ a = MakeXYZ(1, 0, 0), b = a;
  pre.TransformPoint(a);
  post.TransformPoint(b);
  EXPECT_TRUE(SameXYZ(a, MakeXYZ(12, 0, 0)));
  EXPECT_TRUE(SameXYZ(b, MakeXYZ(22, 0, 0)));
  // MultMatrix with the same matrices agrees.
  TMatrixShell m;
  m.MultMatrix(Translation(10, 0, 0), false);
  m.MultMatrix(pre.GetMatrix(), true);
  EXPECT_EQ(m.GetMatrix(), MatrixMultiply(Translation(10, 0, 0), pre.GetMatrix()));
}

TEST(MatrixShell, PerspectiveMapsNearToZeroAndFarToOne) {
  TMatrixShell s;
  s.Perspective(false, 1, 101, kPi / 2, 2);
  const TMatrix4 p = s.GetMatrix();
  EXPECT_NEAR(p(0, 0), 1, 1e-15);
  EXPECT_NEAR(p(1, 1), 2, 1e-15);
  EXPECT_EQ(p(2, 3), 1);
  EXPECT_EQ(p(3, 3), 0);
  TXYZ nearPt = MakeXYZ(1, 1, 1), farPt = MakeXYZ(0, 0, 101);
  s.TransformPoint(nearPt);
  s.TransformPoint(farPt);
  ExpectNear(nearPt, MakeXYZ(1, 2, 0), 1e-12);
  EXPECT_NEAR(farPt.Z, 1, 1e-12);
  EXPECT_FALSE(s.IsIdentity());
}

TEST(MatrixShell, StackHoldsSixtyFourMatrices) {
  TMatrixShell s;
  for (int i = 0; i < TMatrixShell::MaxStackDepth; ++i) {
    s.Translate(false, 1, 0, 0);  // current is now a shift by i + 1
    EXPECT_NO_THROW(s.PushMatrix()) << i;
  }
  EXPECT_EQ(s.StackDepth(), 64);
  s.Translate(false, 1000, 0, 0);
  const TMatrix4 before = s.GetMatrix();
  ExpectErrorText([&] { s.PushMatrix(); }, "TMatrixShell.PushMatrix overflow");
  EXPECT_EQ(s.StackDepth(), 64);
  EXPECT_EQ(s.GetMatrix(), before);
  // The saved matrices come back last first.
  for (int i = TMatrixShell::MaxStackDepth; i >= 1; --i) {
    s.PopMatrix();
    EXPECT_EQ(s.GetMatrix()(3, 0), i);
  }
  const TMatrix4 last = s.GetMatrix();
  ExpectErrorText([&] { s.PopMatrix(); }, "TMatrixShell.PopMatrix overflow");
  EXPECT_EQ(s.StackDepth(), 0);
  EXPECT_EQ(s.GetMatrix(), last);
}

TEST(MatrixShell, ErrorsNameTheObjectsClass) {
  class TCameraShell : public TMatrixShell {
   public:
    std::string ClassName() const override { return "TCameraShell"; }
  };
  TCameraShell s;
  ExpectErrorText([&] { s.PopMatrix(); }, "TCameraShell.PopMatrix overflow");
  s.PushMatrix();
  s.Translate(false, 5, 0, 0);
  s.ClearStack();
  EXPECT_EQ(s.StackDepth(), 0);
  EXPECT_EQ(s.GetMatrix(), Translation(5, 0, 0));  // current stays
  EXPECT_THROW(s.PopMatrix(), EUlitsaError);
}

TEST(MatrixShell, SetMatrixZeroesTinyEntries) {
  struct Case {
    const char* what;
    int index;
    double value;
    bool identity;
  };
  const Case cases[] = {
      {"5e-8 off the diagonal", 1, 5e-8, true},
      {"-5e-8 in the translation", 13, -5e-8, true},
      {"-0.0", 4, -0.0, true},
      {"2e-7 off the diagonal", 1, 2e-7, false},
      {"1 + 5e-8 on the diagonal", 0, 1 + 5e-8, false},
  };
  for (const Case& k : cases) {
    TMatrix4 m = IdentityMatrix();
    m.m[k.index] = k.value;
    TMatrixShell s;
    s.Translate(false, 1, 2, 3);
    s.SetMatrix(m);
    EXPECT_EQ(s.IsIdentity(), k.identity) << k.what;
    if (k.identity) {
      EXPECT_EQ(s.GetMatrix().m[k.index], 0) << k.what;
      EXPECT_FALSE(std::signbit(s.GetMatrix().m[k.index])) << k.what;
    }
  }
  TMatrixShell s;
  EXPECT_TRUE(s.IsIdentity());
  s.RotateZ(false, 2 * kPi);  // sin(2 pi) is -2.4e-16
  EXPECT_TRUE(s.IsIdentity());
}

TEST(MatrixShell, SinkReceivesEveryChange) {
  RecordingSink sink;
  TMatrixShell s(&sink, TMatrixShell::ViewTransform);
  EXPECT_TRUE(sink.calls.empty());
  TMatrix4 m = Translation(1, 2, 3);
  m(0, 1) = 3e-8;
  s.SetMatrix(m);
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0].first, TMatrixShell::ViewTransform);
  EXPECT_EQ(sink.calls[0].second, Translation(1, 2, 3));  // uploaded after zeroing
  s.PushMatrix();
  s.RotateZ(true, 1);
  s.PopMatrix();
  ASSERT_EQ(sink.calls.size(), 3u);
  EXPECT_EQ(sink.calls[2].second, Translation(1, 2, 3));
  // ApplyMatrix uploads without changing current.
  s.ApplyMatrix(IdentityMatrix());
  ASSERT_EQ(sink.calls.size(), 4u);
  EXPECT_EQ(sink.calls[3].second, IdentityMatrix());
  EXPECT_EQ(s.GetMatrix(), Translation(1, 2, 3));
  s.SetSink(nullptr);
  s.LoadIdentity();
  s.ApplyMatrix(m);
  EXPECT_EQ(sink.calls.size(), 4u);
}

TEST(MatrixShell, InverseFollowsEveryChange) {
  TMatrixShell s;
  const TXYZ street = MakeXYZ(6543210.5, 543210.25, 1.5);
  SurveyCamera(MakeXYZ(6543200, 543190, 2.5), 0.4, s);
  TXYZ p = street;
  s.TransformPoint(p);
  s.InverseTransformPoint(p);
  ExpectNear(p, street, 1e-6);
  // After a change the inverse is that of the new matrix, not the cached one.
  s.Translate(false, 3, 4, 0);
  p = street;
  s.TransformPoint(p);
  s.InverseTransformPoint(p);
  ExpectNear(p, street, 1e-6);
  p = street;
  bool behind = false;
  s.TransformPointChecked(p, behind);
  EXPECT_FALSE(behind);
  TXYZ back = MakeXYZ(6543200, 543100, 2.5);  // behind the camera
  s.TransformPointChecked(back, behind);
  EXPECT_TRUE(behind);
  // The identity leaves points as they are, even ones the maths could not carry.
  s.LoadIdentity();
  TXYZ odd = MakeXYZ(INFINITY, 1, 2);
  s.InverseTransformPoint(odd);
  s.TransformPoint(odd);
  EXPECT_TRUE(SameXYZ(odd, MakeXYZ(INFINITY, 1, 2)));
}
