/*
 * Checks the session state left by opening Database1, by adopting a handle and by changing the
 * company, and the switch of toolkit texts by language number. The database tests create a
 * TDataModule_Library first, then act through it and read the outcome back from the session with
 * scalar() or EmpresaAtual().
 */
#include "module/data_module.h"
#include "module/utilitarios.h"
#include "module_fixture.h"

#include <QCoreApplication>

class DataModule : public ModuleDbTest {
protected:
    // The connection outlives each test, so parameters such as DEFAULT COMPANY=12 would leak into
    // the next one. It is reopened because the suite opens it only once.
    void TearDown() override {
        dataBase().close();
        dataBase().setParams({});
        dataBase().open(QString::fromStdString(db->connInfo()));
    }
};

TEST_F(DataModule, AfterConnectEnablesTheRoleAndTheDefaultCompany) {
    // A missing entry, a value that is not a number and an empty list all end in company 1.
    const struct {
        QStringList params;
        int company;
    } cases[] = {
        {{QStringLiteral("DEFAULT COMPANY=12")}, 12},
        {{QStringLiteral("LANGUAGE=3")}, 1},
        {{QStringLiteral("DEFAULT COMPANY=doze")}, 1},
        {{}, 1},
    };
    TDataModule_Library dm;
    for (const auto& c : cases) {
        dm.Database1.close();
        dm.Database1.setParams(c.params);
        dm.Database1.open(QString::fromStdString(db->connInfo()));
        EXPECT_EQ(EmpresaAtual(), c.company) << c.params.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select current_user")), "korva_user");
        EXPECT_EQ(scalar(QStringLiteral("select current_setting('DateStyle')")), "ISO, DMY");
    }
}

TEST_F(DataModule, AdoptingTheHostHandleRunsNoAfterConnect) {
    TDataModule_Library dm;
    dm.Database1.close();
    PGconn* host = db->connect();
    dm.Database1.setParams({QStringLiteral("DEFAULT COMPANY=12")});
    dm.Database1.adopt(host);
    // Still the user who connected: opening through Database1 would have made this korva_user.
    EXPECT_EQ(scalar(QStringLiteral("select current_user")), "postgres");
    // After release the handle belongs to the test again, which must finish it.
    EXPECT_EQ(dm.Database1.release(), host);
    PQfinish(host);
}

TEST_F(DataModule, SetEmpresaChangesTheSessionCompany) {
    TDataModule_Library dm;
    dm.SetEmpresa(7);
    EXPECT_EQ(EmpresaAtual(), 7);
}

TEST(LangDispatcher, SwitchesTheToolkitTextsAndFallsBackToPortuguese) {
    korva::TLangDispatcher d;
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    d.SetActiveLanguage(2);
    EXPECT_EQ(d.ActiveLanguage(), 2);
    EXPECT_EQ(yes(), QStringLiteral("&Sí"));
    d.SetActiveLanguage(3);
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));
    // 0 is no known language, so the dispatcher settles on 1 and reports that number.
    d.SetActiveLanguage(0);
    EXPECT_EQ(d.ActiveLanguage(), 1);
    EXPECT_EQ(yes(), QStringLiteral("&Sim"));
}
