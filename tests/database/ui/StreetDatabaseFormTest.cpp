/*
 * Drives the street database window against a live PostgreSQL server, with the form's Ask and Tell
 * callbacks replaced by recorders so that no dialog waits for a person. Each test starts from a
 * fresh form_test database holding one demo street published by surveyor_a, then works through the
 * form as surveyor_b. Results are read back from the form's table, the settings and the recorded
 * texts. Separate TStreetDatabase objects play the other user, changing locks and versions while
 * the form still holds its older state.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <pqxx/pqxx>

#include "database/DatabaseStreets.h"
#include "database/ui/StreetDatabaseForm.h"
#include "demo/DemoStreet.h"
#include "items/MarkingParams.h"
#include "model/StreetStructure.h"
#include "session/AnsweringHolderUi.h"
#include "session/Settings.h"
#include "support/PgTestServer.h"

namespace ulitsa {
namespace {

class StreetDatabaseFormTest : public ::testing::Test {
 protected:
  // The function-local static starts one server on first use and keeps it for the whole run; only
  // the database inside it is rebuilt per test.
  static testing::TPgTestServer& Server() {
    static testing::TPgTestServer server;
    return server;
  }

  StreetDatabaseFormTest() {
    {
      // PostgreSQL refuses CREATE and DROP DATABASE inside a transaction, hence nontransaction,
      // and refuses to drop a database that is in use, hence the connection to postgres. The inner
      // block closes that connection before the others open.
      pqxx::connection admin(Server().Connection("ulitsa_admin", "postgres"));
      pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS form_test");
      pqxx::nontransaction(admin).exec("CREATE DATABASE form_test TEMPLATE streets_template");
    }
    TStreetDatabase(As("ulitsa_admin")).Init();
    TStreetStructure street(nullptr, DefaultMarkingTable);
    MakeDemoStreet(street, 300, 7);
    TStreetDatabase(As("surveyor_a")).Publish(street, "Садовая");
    // Answer is read when the question comes, not when the lambda is made, so a test can change
    // its mind between two calls. It starts as false: questions are declined unless a test says
    // otherwise.
    Form.Ask = [this](const QString& q) {
      Questions.push_back(q.toStdString());
      return Answer;
    };
    Form.Tell = [this](const QString& m) { Messages.push_back(m.toStdString()); };
  }

  std::string As(const std::string& user) const { return Server().Connection(user, "form_test"); }
  // The row must exist, since item() gives null for a missing cell; the tests check rowCount
  // first. Column 0 is the street's name, 1 its version and 4 the holder of its lock.
  std::string Cell(int row, int column) const { return Form.Table->item(row, column)->text().toStdString(); }

  TScopedSettingsStore Settings;
  testing::TAnsweringHolderUi Ui;
  TStreetsHolderModule Holder{Ui};
  TDatabaseStreets Streets{Holder};
  int Changes = 0;
  // Declared after Holder and Streets because it is built from both: members are constructed in
  // declaration order and destroyed in reverse.
  TStreetDatabaseForm Form{Holder, Streets, [this] { ++Changes; }};
  std::vector<std::string> Questions, Messages;
  bool Answer = false;
};

TEST_F(StreetDatabaseFormTest, ListsOpensLocksAndSavesBack) {
  Form.ConnectionEdit->setText(QString::fromStdString(As("surveyor_b")));
  Form.Connect();
  ASSERT_EQ(Form.Table->rowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "Садовая");
  EXPECT_EQ(Cell(0, 1), "1");
  EXPECT_EQ(RegReadString(kStreetDatabaseSection, "Connection"), As("surveyor_b"));
  Form.SearchEdit->setText("нет такой");
  EXPECT_EQ(Form.Table->rowCount(), 0);
  // Setting the text is enough to filter the rows, with no Refresh call. A lower-case fragment
  // finds the capitalised name, so the match ignores case and accepts part of a name.
  Form.SearchEdit->setText("садов");
  ASSERT_EQ(Form.Table->rowCount(), 1);

  Form.Table->selectRow(0);
  Form.OpenSelected();
  ASSERT_EQ(Holder.Count(), 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Cell(0, 4), "surveyor_b");
  TStreetStructure& street = Holder.CurrentStreet();
  street.StreetStart = "Новое начало";
  street.Modified = true;
  Form.SaveCurrent();
  EXPECT_EQ(Cell(0, 1), "2");
  EXPECT_FALSE(street.Modified);
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(Messages.empty()) << Messages.front();

  // Another editor breaks the lock and saves first: the save is refused, the street stays as it is, and the
  // window offers a file instead (declined here).
  TStreetDatabase other(As("surveyor_a"));
  ASSERT_TRUE(other.BreakLock("Садовая", 0));
  TStreetStructure theirs(nullptr, DefaultMarkingTable);
  MakeDemoStreet(theirs, 200, 8);
  // Versions so far: Publish made 1 and the form's save made 2. This save builds on 2 and makes 3,
  // while the form still holds 2, so its next save is out of date.
  EXPECT_EQ(other.Save(theirs, "Садовая", 2), 3);
  street.StreetFinish = "Мой конец";
  street.Modified = true;
  Form.SaveCurrent();
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_NE(Questions[0].find("более новая версия"), std::string::npos) << Questions[0];
  EXPECT_NE(Questions[0].find("Сохранить улицу в файл?"), std::string::npos);
  EXPECT_TRUE(street.Modified);
  // The stored bytes are still the other editor's, so the refused save wrote nothing over them.
  EXPECT_TRUE(other.Fetch("Садовая") == theirs.SaveToBytes());
}

TEST_F(StreetDatabaseFormTest, APasswordIsNeverStoredAndOldLocksAreBrokenAfterAQuestion) {
  Form.ConnectionEdit->setText(QString::fromStdString(As("surveyor_b") + " password=secret"));
  Form.Connect();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("пароль"), std::string::npos);
  EXPECT_EQ(RegReadString(kStreetDatabaseSection, "Connection"), "");
  // The street is listed, so the password did serve to connect even though the connection string
  // was not kept.
  ASSERT_EQ(Form.Table->rowCount(), 1);

  ASSERT_TRUE(TStreetDatabase(As("surveyor_a")).TakeLock("Садовая"));
  // The table was filled before surveyor_a took the lock, so it has to be read again to show the
  // holder.
  Form.Refresh();
  Form.Table->selectRow(0);
  // A lock younger than the set time stays, after the question.
  Answer = true;
  Form.BreakSelectedLock();
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_NE(Questions[0].find("заблокирована пользователем surveyor_a"), std::string::npos);
  EXPECT_EQ(Cell(0, 4), "surveyor_a");
  // Declined, nothing happens; with the time set to none, it goes.
  RegWriteInteger(kStreetDatabaseSection, "LockBreakMinutes", 0);
  Answer = false;
  Form.BreakSelectedLock();
  EXPECT_EQ(Cell(0, 4), "surveyor_a");
  Answer = true;
  Form.Table->selectRow(0);
  Form.BreakSelectedLock();
  EXPECT_EQ(Cell(0, 4), "");
}

}  // namespace
}  // namespace ulitsa
