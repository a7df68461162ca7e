/*
 * Wires the billing feature for dependency injection, as one chain: HTTP client, remote data
 * source, repository, use cases. Each link names the provider it is built from. The definitions
 * initialise top to bottom in this file, so a provider has to stand below the one it names.
 */
#include "features/store/billing/billing_providers.h"
#include "features/store/billing/presentation/controllers/billing_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/billing/data/repositories/billing_repository_impl.h"

namespace tavrune {

const Provider<BillingRemoteDataSource> billingRemoteDataSourceProvider =
    providerOf<BillingRemoteDataSource, BillingRemoteDataSource>("billingRemoteDataSourceProvider", dioProvider);
const Provider<BillingRepository> billingRepositoryProvider =
    providerOf<BillingRepository, BillingRepositoryImpl>("billingRepositoryProvider", billingRemoteDataSourceProvider);
const Provider<GetPricing> getPricingUseCaseProvider =
    providerOf<GetPricing>("getPricingUseCaseProvider", billingRepositoryProvider);
const Provider<GetRefundEligibility> getRefundEligibilityUseCaseProvider =
    providerOf<GetRefundEligibility>("getRefundEligibilityUseCaseProvider", billingRepositoryProvider);
const Provider<Checkout> checkoutUseCaseProvider = providerOf<Checkout>("checkoutUseCaseProvider", billingRepositoryProvider);
const Provider<Refund> refundUseCaseProvider = providerOf<Refund>("refundUseCaseProvider", billingRepositoryProvider);
const Provider<OpenBillingPortal> openBillingPortalUseCaseProvider =
    providerOf<OpenBillingPortal>("openBillingPortalUseCaseProvider", billingRepositoryProvider);
// The controller names no single dependency: its constructor takes the container itself, and each
// of its methods reads the use case it needs when it is called.
const Provider<BillingController> billingControllerProvider =
    containerProvider<BillingController>("billingControllerProvider");

}  // namespace tavrune
