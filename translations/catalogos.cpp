// The compiled catalogues are this library's resources (:/i18n/korva_<lang>.qm);
// it has no code of its own.
